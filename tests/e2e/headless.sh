# Without a window: SCREEN_DRIVER=null shows none, and with no display at all the program neither
# crashes nor prints; it goes on drawing in memory until it is stopped.
# Usage: headless.sh CUBE
source "$(dirname "$0")/lib/common.bash"
CUBE=$1
start_xvfb

# Stops the running program by signal, after checking it did not end (or crash) on its own.
stop_running_program() {
    expect_running "$1"
    stop_pid "$PROGRAM_PID"
    [ ! -s "$E2E_TMP/program.out" ] && [ ! -s "$E2E_TMP/program.err" ] ||
        fail "the program printed: $(head -c 400 "$E2E_TMP/program.out" "$E2E_TMP/program.err")"
}

note "SCREEN_DRIVER=null: no window"
# The frame loop's pauses, counted by the main thread's voluntary context switches: one a frame.
frames() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$PROGRAM_PID/status" 2>/dev/null || echo 0; }
drew_a_while() { program_alive || fail "the program ended: $1"; [ "$(frames)" -ge 60 ]; }

SCREEN_DRIVER=null start_program "$CUBE"
wait_until "the program did not draw" drew_a_while "with SCREEN_DRIVER=null"
if xdotool search --name '^cube$' >/dev/null 2>&1; then fail "a window appeared"; fi
stop_running_program "with SCREEN_DRIVER=null"

note "no display: the console stands in"
(unset DISPLAY; start_program "$CUBE"; wait_until "the program did not draw" drew_a_while "without a display"
    stop_running_program "without a display")
echo "PASS"
