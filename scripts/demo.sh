#!/usr/bin/env bash
# Installs what is needed, builds the demonstration and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh demo
cmake --preset default -DCUBE_BUILD_TESTS=OFF -DCUBE_BUILD_BENCH=OFF >/dev/null
cmake --build build/default --target cube
if [ -z "${DISPLAY:-}" ] && [ "${SCREEN_DRIVER:-}" = "" ]; then
    echo "No X display (DISPLAY is not set): the cube runs headless, drawing in memory only."
    echo "Nothing can be typed to it there: stop it with Ctrl+C. Set DISPLAY to see it in a window."
    export SCREEN_DRIVER=null
fi
echo "Running the cube: press a key in its window (or close it) to end."
exec ./build/default/cube
