#!/usr/bin/env bash
# Installs what is needed, builds the demonstration and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh demo
cmake --preset default -DPSCREEN_BUILD_TESTS=OFF -DPSCREEN_BUILD_BENCH=OFF >/dev/null
cmake --build build/default --target cube
# A Wayland session without XWayland has WAYLAND_DISPLAY alone; the choice of back end finds it.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${SCREEN_DRIVER:-}" = "" ]; then
    echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set), so no window can open."
    echo "Run this in a desktop session (X11 or Wayland) to see the cube."
    export SCREEN_DRIVER=null
fi
driver=$(printf '%s' "${SCREEN_DRIVER:-}" | tr '[:upper:]' '[:lower:]')
if [ "$driver" = null ]; then
    echo "Running the cube headless (SCREEN_DRIVER=null): it draws in memory only."
    if [ -t 0 ]; then
        echo "Press a key here to end it (or Ctrl+C)."
    else
        echo "Standard input is not a terminal, so no key reaches it: stop it with Ctrl+C or kill."
    fi
else
    echo "Running the cube: press a key in its window (or close the window) to end it."
    echo "If no window opens, the display could not be used: press a key here, or Ctrl+C."
fi
exec ./build/default/cube
