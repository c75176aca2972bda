# Frames paced by the display on X11, whose Present clock Xvfb runs at 60 Hz. A program that waits
# until each frame is shown loses none: screen_frame_stats counts every frame shown and none
# dropped, and the server saw at least as many changes of the window; one paced by
# screen_wait_retrace runs near the display's rate, well below the same loop unpaced; a program
# drawing under screen_lock without a pause still has its frames shown. The same with frames
# presented as pixmaps (SCREEN_X11_PRESENT=pixmap) and without the extension (SCREEN_X11_PRESENT=0),
# on the timer. The rates are reported; the checks are bands
# wide enough for a loaded machine, never a time bound.
# Usage: frames.sh CUBE   (the probe frame_probe is built in tests/ next to cube)
source "$(dirname "$0")/lib/common.bash"
PROBE=${FRAME_PROBE:-$(dirname "$1")/tests/frame_probe}
FRAMES=120

# Runs the probe in mode $1 for $2 frames (FRAMES; shown ones for lock and unpaced), counting the window's changes as the server sees
# them; sets COMPLETED, SHOWN, DROPPED, FPS and CHANGES.
run_probe() {
    start_program "$PROBE" "$1" "${2:-$FRAMES}"
    local w counter
    w=$(wait_window "probe frames")
    : >"$E2E_TMP/damage.out"  # before the counter starts: the waits below read it at once
    "$PY" "$E2E_LIB/xclient.py" count-damage "$w" >>"$E2E_TMP/damage.out" 2>&1 &
    counter=$!
    started "$counter"
    counter_ready() { grep -qx ready "$E2E_TMP/damage.out"; }
    wait_until "the change counter did not start: $(cat "$E2E_TMP/damage.out")" counter_ready
    focus_window "$w"
    retype_until_output '^started$' xdotool key space
    wait_exit "$E2E_WAIT"
    [ "$EXIT_STATUS" = 0 ] || fail "the probe ended with status $EXIT_STATUS: $(head -c 400 "$E2E_TMP/program.err")"
    wait_output '^completed '
    read -r _ COMPLETED _ SHOWN _ DROPPED _ _ _ FPS < <(grep '^completed ' "$E2E_TMP/program.out")
    counted() { [ "$(wc -l <"$E2E_TMP/damage.out")" -ge 2 ]; }
    wait_until "the change counter did not see the window go" counted
    CHANGES=$(sed -n 2p "$E2E_TMP/damage.out")
    note "$1: completed $COMPLETED shown $SHOWN dropped $DROPPED, $FPS frames/s, $CHANGES changes seen by the server"
}

check_paced() {
    local label=$1
    run_probe shown
    [ "$COMPLETED" = "$FRAMES" ] || fail "$label: $COMPLETED frames completed, expected $FRAMES"
    [ "$SHOWN" = "$FRAMES" ] && [ "$DROPPED" = 0 ] ||
        fail "$label: a program waiting for each frame lost some: shown $SHOWN dropped $DROPPED of $FRAMES"
    [ "$CHANGES" -ge "$SHOWN" ] || fail "$label: the server saw $CHANGES changes for $SHOWN frames shown"
    run_probe unpaced 30
    local unpaced=$FPS
    [ $((SHOWN + DROPPED)) = "$COMPLETED" ] || fail "$label unpaced: shown $SHOWN + dropped $DROPPED != $COMPLETED"
    run_probe retrace
    # At most the display's rate, with room for a clock a little fast; at least a quarter of it.
    awk -v f="$FPS" -v u="$unpaced" 'BEGIN { exit !(f <= 75 && f >= 15 && (u < 100 || f < u / 2)) }' ||
        fail "$label: paced by the retrace wait at $FPS frames/s (unpaced $unpaced), expected near 60"
    [ "$CHANGES" -ge "$SHOWN" ] || fail "$label: the server saw $CHANGES changes for $SHOWN frames shown"
    run_probe lock 30
    [ "$SHOWN" -ge 30 ] && [ $((SHOWN + DROPPED)) = "$COMPLETED" ] ||
        fail "$label: a program holding the lock in a loop had $SHOWN of $COMPLETED frames shown"
}

start_xvfb
note "with the Present extension"
check_paced Present
note "with the Present extension, frames presented as pixmaps"
SCREEN_X11_PRESENT=pixmap check_paced "Present pixmaps"
note "without it"
export SCREEN_X11_PRESENT=0
check_paced "without Present"
echo "PASS"
