#!/usr/bin/env bash
# The web stage of the test command: builds the pages the checks drive (preset "web") and runs
# tests/web/run.py on them under a headless Chromium.
# Usage: tests/web/run.sh [NATIVE_BUILD]   (build/default by default; it holds tests/web_cube_frames)
set -euo pipefail
cd "$(dirname "$0")/../.."
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
native=${1:-build/default}
[ -x "$native/tests/web_cube_frames" ] || { echo "FAIL: $native/tests/web_cube_frames is not built"; exit 1; }
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)" -- cube charset mouse_paint e2e_keys mouse_probe key_events_probe capture_probe pad_probe busy_loop-async bgi_barchart frame_probe model_probe sound_tone tall_pixels_probe
# A C-only project of its own, taking the source tree in, with its PNG round trip; its library is
# built once more for it (about two minutes of one core).
cmake -S tests/consumer/c_project -B build/web-c -G Ninja -DPSCREEN_FORM=subdirectory -DPSCREEN_SOURCE_DIR="$PWD" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
    -DPSCREEN_PNG_SOURCE_DIR="$PWD/build/web/deps" >/dev/null
cmake --build build/web-c -j "$(nproc)" -- c_static c_static-async
python3 tests/web/run.py build/web "$native" build/web-c
