# Images of the screen on X11: the probe draws cube frames and colour bars, saves the visible page
# as PNG and BMP, and each file equals the window's screenshot pixel for pixel; the PNG loaded back
# at (100, 50) on a cleared page shows in the window exactly there. At depths 8, 16 and 32 (a palette,
# 5-6-5 pixels widened, and the pixel format the display takes as it is).
# Usage: image.sh CUBE   (the probe image_probe is in tests/ next to cube)
source "$(dirname "$0")/lib/common.bash"
PROBE=${IMAGE_PROBE:-$(dirname "$1")/tests/image_probe}
[ -x "$PROBE" ] || fail "probe not found at $PROBE"
COMPARE=/usr/bin/compare

# The number of pixels in which pictures $1 and $2 differ ("" when they cannot be compared).
differing_pixels() {
    "$COMPARE" -metric AE "$1" "$2" null: 2>&1 >/dev/null | awk '{print $1}' || true
}

# Whether a screenshot of window $1 equals picture $2.
window_shows() {
    screenshot "$1" "$E2E_TMP/shot.png"
    [ "$(differing_pixels "$E2E_TMP/shot.png" "$2")" = 0 ]
}

start_xvfb
for depth in 8 16 32; do
    note "depth $depth"
    out=$E2E_TMP/depth$depth
    mkdir -p "$out"
    start_program "$PROBE" "$depth" "$out"
    w=$(wait_window image_probe)
    wait_output '^saved$'
    # The picture reaches the window within a tick or two.
    wait_until "the window shows the saved page" window_shows "$w" "$out/page.png"
    [ "$(differing_pixels "$out/page.png" "$out/page.bmp")" = 0 ] || fail "page.png and page.bmp differ"
    colours=$("$CONVERT" "$out/page.png" -format %k info:)
    [ "$colours" -ge 10 ] || fail "the saved page has only $colours colours"
    "$CONVERT" -size 640x480 xc:black "$out/page.png" -geometry +100+50 -composite "$out/expected.png"
    focus_window "$w"
    xdotool key l
    wait_output '^loaded$'
    wait_until "the window shows the loaded page" window_shows "$w" "$out/expected.png"
    xdotool key q
    wait_exit "$E2E_WAIT"
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
    [ ! -s "$E2E_TMP/program.err" ] || fail "the probe wrote to stderr: $(head -c 400 "$E2E_TMP/program.err")"
done
note "passed"
