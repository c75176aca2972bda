# Without a window: SCREEN_DRIVER=null shows none, and with no display at all the program neither
# crashes nor prints; it goes on drawing in memory until it is stopped.
# Usage: headless.sh CUBE
source "$(dirname "$0")/lib/common.bash"
CUBE=$1
start_xvfb

# Stops the running program by signal, after checking it did not end (or crash) on its own.
stop_running_program() {
    expect_running "$1"
    kill "$PROGRAM_PID"
    wait "$PROGRAM_PID" 2>/dev/null || true
    [ ! -s "$E2E_TMP/program.out" ] && [ ! -s "$E2E_TMP/program.err" ] ||
        fail "the program printed: $(head -c 400 "$E2E_TMP/program.out" "$E2E_TMP/program.err")"
}

note "SCREEN_DRIVER=null: no window"
SCREEN_DRIVER=null start_program "$CUBE"
sleep 1.5
if xdotool search --name '^cube$' >/dev/null 2>&1; then fail "a window appeared"; fi
stop_running_program "with SCREEN_DRIVER=null"

note "no display: the console stands in"
(unset DISPLAY; start_program "$CUBE"; sleep 1.5; stop_running_program "without a display")
echo "PASS"
