# A process ended while its windowed screen is open on another thread than the one ending it keeps
# its exit status and aborts nothing, on X11 and on Wayland: program_end(3) from a second thread
# while the screen's thread draws; a worker thread that opens the screen and ends without closing
# it before main returns 0; and program_end(4) on main while a worker draws on. The window is gone
# afterwards, and nothing is written to stderr (where a sanitizer would report).
# Usage: thread_exit.sh CUBE   (the probe thread_exit_probe is built in tests/ next to cube)
source "$(dirname "$0")/lib/sway.bash"
PROBE=${THREAD_EXIT_PROBE:-$(dirname "$1")/tests/thread_exit_probe}
[ -x "$PROBE" ] || fail "probe not found at $PROBE"

CASES=("elsewhere 3" "worker 0" "main-ends 4")

# Runs each case on back end $1 and checks its status.
run_cases() {
    local c how want
    for c in "${CASES[@]}"; do
        read -r how want <<<"$c"
        note "$1: $how"
        start_program env SCREEN_DRIVER="$1" "$PROBE" "$how"
        wait_output "^open $1\$"
        wait_output '^ending$'
        wait_exit "$E2E_WAIT"
        [ "$EXIT_STATUS" = "$want" ] ||
            fail "$how on $1: exit status $EXIT_STATUS, expected $want ($(head -c 400 "$E2E_TMP/program.err"))"
        [ ! -s "$E2E_TMP/program.err" ] || fail "$how on $1 wrote to stderr: $(head -c 400 "$E2E_TMP/program.err")"
        if [ "$1" = X11 ] && [ -n "$(visible_windows thread_exit_probe)" ]; then fail "$how: the window is still there"; fi
    done
}

start_xvfb
run_cases X11
start_sway
run_cases Wayland
echo "PASS"
