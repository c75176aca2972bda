# Frames paced by the compositor on Wayland (a headless sway, whose output runs at 60 Hz). A program
# that waits until each frame is shown loses none: screen_frame_stats counts every frame shown and
# none dropped, and the compositor asked for a new frame (a frame callback done) at least once per
# frame shown; one paced by screen_wait_retrace runs near the output's rate, well below the same
# loop unpaced; a program drawing under screen_lock without a pause still has its frames shown.
# The rates are reported; the checks are bands wide enough for a loaded machine.
# Usage: wayland_frames.sh CUBE   (the probe frame_probe is built in tests/ next to cube)
source "$(dirname "$0")/lib/sway.bash"
PROBE=${FRAME_PROBE:-$(dirname "$1")/tests/frame_probe}
APP="ScreenWindow_probe frames"
FRAMES=120

# Runs the probe in mode $1 for $2 frames (FRAMES; shown ones for lock and unpaced) with the
# protocol logged; sets COMPLETED, SHOWN, DROPPED, FPS and DONE (frame callbacks the compositor
# answered).
run_probe() {
    start_program env WAYLAND_DEBUG=client "$PROBE" "$1" "${2:-$FRAMES}"
    wait_view "$APP" >/dev/null
    wait_focus "$APP"
    retype_until_output '^started$' wtype ' '
    wait_exit "$E2E_WAIT"
    [ "$EXIT_STATUS" = 0 ] || fail "the probe ended with status $EXIT_STATUS: $(tail -c 400 "$E2E_TMP/program.err")"
    wait_output '^completed '
    read -r _ COMPLETED _ SHOWN _ DROPPED _ _ _ FPS < <(grep '^completed ' "$E2E_TMP/program.out")
    DONE=$(grep -c 'wl_callback@[0-9]*\.done(' "$E2E_TMP/program.err" || true)
    note "$1: completed $COMPLETED shown $SHOWN dropped $DROPPED, $FPS frames/s, $DONE frame callbacks answered"
}

start_sway 'for_window [app_id=".*"] floating enable'
hold_keyboard
run_probe shown
[ "$COMPLETED" = "$FRAMES" ] || fail "$COMPLETED frames completed, expected $FRAMES"
[ "$SHOWN" = "$FRAMES" ] && [ "$DROPPED" = 0 ] ||
    fail "a program waiting for each frame lost some: shown $SHOWN dropped $DROPPED of $FRAMES"
[ "$DONE" -ge "$SHOWN" ] || fail "the compositor answered $DONE frame callbacks for $SHOWN frames shown"
run_probe unpaced 30
unpaced=$FPS
[ $((SHOWN + DROPPED)) = "$COMPLETED" ] || fail "unpaced: shown $SHOWN + dropped $DROPPED != $COMPLETED"
run_probe retrace
awk -v f="$FPS" -v u="$unpaced" 'BEGIN { exit !(f <= 75 && f >= 15 && (u < 100 || f < u / 2)) }' ||
    fail "paced by the retrace wait at $FPS frames/s (unpaced $unpaced), expected near 60"
run_probe lock 30
[ "$SHOWN" -ge 30 ] && [ $((SHOWN + DROPPED)) = "$COMPLETED" ] ||
    fail "a program holding the lock in a loop had $SHOWN of $COMPLETED frames shown"
echo "PASS"
