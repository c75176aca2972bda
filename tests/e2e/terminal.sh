# On a terminal: a typed key ends the headless demonstration with status 0, and neither a key nor
# Ctrl+C, SIGTERM or SIGHUP leaves the terminal without its line mode and echo.
# Usage: terminal.sh CUBE
set -euo pipefail
exec /usr/bin/python3 "$(dirname "$0")/lib/terminal.py" "$1"
