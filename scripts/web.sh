#!/usr/bin/env bash
# The programs in a browser page.
# Usage: web.sh              installs what the build needs, builds the library, the demonstration
#                            and every example with the preset "web" into build/web/<program>.html
#                            (and <program>-async.html, the version without threads)
#        web.sh serve [PORT] serves build/web/ on 127.0.0.1:PORT (8000) with the headers shared
#                            memory needs, and prints the address
set -euo pipefail
cd "$(dirname "$0")/.."
# Another node first on the PATH lacks the modules Emscripten's tools use.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

if [ "${1:-}" = serve ]; then
    [ -f build/web/cube.html ] || { echo "build/web has no pages yet: run bash scripts/web.sh first" >&2; exit 1; }
    port=${2:-8000}
    echo "open http://127.0.0.1:$port/cube.html (every program has its page: ls build/web/*.html)"
    exec python3 scripts/web_server.py build/web "$port"
fi
[ $# -eq 0 ] || { sed -n '2,7p' "$0" >&2; exit 2; }

bash scripts/install-deps.sh web
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
pages=()
for page in build/web/*.html; do
    [ -f "${page%.html}.js" ] && pages+=("$(basename "$page")")  # the test programs' pages stay unbuilt
done
echo "pages in build/web/: ${pages[*]}"
echo "serve them with: bash scripts/web.sh serve"
