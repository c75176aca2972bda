# The SDL row's own checks. On Xvfb through SDL's x11 driver: the image probe's visible page, saved
# by the library, is what the window shows at scale 1 and, each pixel a 2 x 2 block, at scale 2,
# 0 pixels off, at depths 8 and 32. Without any display through SDL's offscreen driver: the
# demonstration starts on the row, draws frame after frame and prints nothing else.
# Usage: sdl.sh CUBE   (the probe image_probe is in tests/ next to cube)
source "$(dirname "$0")/lib/common.bash"
CUBE=$1
PROBE=${IMAGE_PROBE:-$(dirname "$1")/tests/image_probe}
[ -x "$PROBE" ] || fail "probe not found at $PROBE"
export SCREEN_DRIVER=SDL

window_shows() {
    screenshot "$1" "$E2E_TMP/shot.png"
    [ "$(/usr/bin/compare -metric AE "$E2E_TMP/shot.png" "$2" null: 2>&1 >/dev/null | awk '{print $1}')" = 0 ]
}

start_xvfb -screen 0 1920x1080x24
for scale in 1 2; do
    for depth in 8 32; do
        note "scale $scale, depth $depth"
        out=$E2E_TMP/s$scale-d$depth
        mkdir -p "$out"
        SDL_VIDEODRIVER=x11 SCREEN_SCALE=$scale start_program "$PROBE" "$depth" "$out"
        w=$(wait_window image_probe)
        wait_output '^saved$'
        "$CONVERT" "$out/page.png" -sample "$((scale * 100))%" "$out/expected.png"
        wait_until "the window shows the saved page at scale $scale" window_shows "$w" "$out/expected.png"
        focus_window "$w"
        retype_until_output '^loaded$' xdotool key l
        xdotool key q
        wait_exit "$E2E_WAIT"
        [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
        [ ! -s "$E2E_TMP/program.err" ] || fail "the probe wrote to stderr: $(head -c 400 "$E2E_TMP/program.err")"
    done
done
stop_pid "$XVFB_PID"

note "offscreen: no display at all"
frames() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$PROGRAM_PID/status" 2>/dev/null || echo 0; }
started_on_sdl() {
    program_alive || fail "the program ended"
    grep '^screen: SDL (window 640x480, depth 8, refresh 0): started' "$E2E_TMP/program.err" >/dev/null &&
        [ "$(frames)" -ge 60 ]
}
(
    unset DISPLAY WAYLAND_DISPLAY
    SDL_VIDEODRIVER=offscreen SCREEN_DIAGNOSTICS=1 start_program "$CUBE"
    wait_until "the demonstration did not start on SDL's offscreen driver and draw" started_on_sdl
    expect_running "on the offscreen driver"
    stop_pid "$PROGRAM_PID"
    [ ! -s "$E2E_TMP/program.out" ] || fail "the program wrote to stdout"
    others=$(grep -v '^screen: ' "$E2E_TMP/program.err" || true)
    [ -z "$others" ] || fail "the program printed: $(head -c 400 <<<"$others")"
)
echo "PASS"
