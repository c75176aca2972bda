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

# Screenshots window $1 until it equals picture $2 (the picture reaches the window within a tick
# or two); fails with the count of differing pixels after a generous deadline.
wait_window_shows() {
    local diff= deadline=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$deadline" ]; do
        screenshot "$1" "$E2E_TMP/shot.png"
        diff=$(differing_pixels "$E2E_TMP/shot.png" "$2")
        [ "$diff" = 0 ] && return 0
        sleep 0.1
    done
    fail "the window differs from $(basename "$2") in '$diff' pixels"
}

start_xvfb
for depth in 8 16 32; do
    note "depth $depth"
    out=$E2E_TMP/depth$depth
    mkdir -p "$out"
    SEEN=0
    start_program "$PROBE" "$depth" "$out"
    w=$(wait_window image_probe)
    wait_output '^saved$'
    wait_window_shows "$w" "$out/page.png"
    [ "$(differing_pixels "$out/page.png" "$out/page.bmp")" = 0 ] || fail "page.png and page.bmp differ"
    colours=$("$CONVERT" "$out/page.png" -format %k info:)
    [ "$colours" -ge 10 ] || fail "the saved page has only $colours colours"
    "$CONVERT" -size 640x480 xc:black "$out/page.png" -geometry +100+50 -composite "$out/expected.png"
    focus_window "$w"
    xdotool key space
    wait_output '^loaded$'
    wait_window_shows "$w" "$out/expected.png"
    xdotool key q
    wait_exit 20
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
    [ ! -s "$E2E_TMP/program.err" ] || fail "the probe wrote to stderr: $(head -c 400 "$E2E_TMP/program.err")"
done
note "passed"
