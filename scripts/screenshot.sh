#!/usr/bin/env bash
# Makes the README's pictures from real windows on a private X server: the cube demonstration, the
# lines-and-pages example and the charset example, each checked before it is kept.
# Usage: scripts/screenshot.sh [BUILD_DIR]   (default build/default; the examples are built here)
source "$(dirname "$0")/../tests/e2e/lib/common.bash"
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build/default}
[ -x "$BUILD/cube" ] || fail "no cube program in $BUILD: build the default preset first"

cmake -S "$ROOT/examples" -B "$E2E_TMP/examples" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPSCREEN_SOURCE_DIR="$ROOT" >/dev/null
cmake --build "$E2E_TMP/examples" -j2 --target lines_and_pages >/dev/null

start_xvfb
# Shoots the window titled $1 of the program started with the rest of the arguments into $ROOT/docs.
shoot() {
    local title=$1
    shift
    start_program "$@"
    local w
    w=$(wait_window "$title")
    sleep 1
    screenshot "$w" "$E2E_TMP/$title.png"
    stop_pid "$PROGRAM_PID"
}
shoot cube "$BUILD/cube"
check_cube_picture "$E2E_TMP/cube.png" 320 239 155.2
shoot lines_and_pages "$E2E_TMP/examples/lines_and_pages"
[ "$("$CONVERT" "$E2E_TMP/lines_and_pages.png" -format %k info:)" -gt 10 ] || fail "the example's picture is nearly empty"
shoot charset "$BUILD/charset"
"$PY" "$E2E_LIB/text_cells.py" "$E2E_TMP/charset.png" 16 ffffff 0000aa < <(charset_cells) || fail "charset's glyphs"
"$CONVERT" "$E2E_TMP/cube.png" -strip "$ROOT/docs/cube.png"
"$CONVERT" "$E2E_TMP/lines_and_pages.png" -strip "$ROOT/docs/lines_and_pages.png"
"$CONVERT" "$E2E_TMP/charset.png" -strip "$ROOT/docs/charset.png"
note "wrote docs/cube.png, docs/lines_and_pages.png and docs/charset.png"
# The shapes and sprites pictures are saved by the examples themselves, headless.
SCREEN_DRIVER=null "$BUILD/shapes" 2 "$ROOT/docs/shapes.png" || fail "shapes did not save its picture"
SCREEN_DRIVER=null "$BUILD/sprites" 12 "$ROOT/docs/sprites.png" || fail "sprites did not save its picture"
SCREEN_DRIVER=null "$BUILD/panels" 2 "$ROOT/docs/panels.png" || fail "panels did not save its picture"
SCREEN_DRIVER=null "$BUILD/image_sprites" 40 "$ROOT/docs/image_sprites.png" || fail "image_sprites did not save its picture"
note "wrote docs/shapes.png, docs/sprites.png, docs/panels.png and docs/image_sprites.png through screen_save_image"
