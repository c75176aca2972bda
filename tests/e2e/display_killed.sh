# The display server or the compositor killed outright in the middle of palette cycling and of
# text input: the program ends through its close path with status 0 (a line being read ends with
# what had arrived of it, as at a close request), prints nothing else, and the time from the kill
# to its end is reported (never judged: a loaded machine is slow). Started from a terminal, the
# program leaves it in the mode it found.
# Usage: display_killed.sh CUBE   (palette_cycle and tests/text_probe are found beside it)
source "$(dirname "$0")/lib/sway.bash"
BUILD=$(dirname "$1")
CYCLE=$BUILD/palette_cycle
TEXT=$BUILD/tests/text_probe
[ -x "$CYCLE" ] && [ -x "$TEXT" ] || fail "missing $CYCLE or $TEXT"

# Kills server $1 (named $2) with SIGKILL and expects the program to end with status 0 and its
# whole output to match the extended regular expression $3.
kill_and_expect_end() {
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    local killed_at
    killed_at=$(date +%s%N)
    wait_exit "$E2E_WAIT"
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after the $2 was killed: $(head -c 300 "$E2E_TMP/program.err")"
    [[ "$(cat "$E2E_TMP/program.out")" =~ $3 ]] || fail "output '$(head -c 200 "$E2E_TMP/program.out")', expected '$3'"
    [ ! -s "$E2E_TMP/program.err" ] || fail "the program wrote to stderr: $(head -c 400 "$E2E_TMP/program.err")"
    note "ended $(( ($(date +%s%N) - killed_at) / 1000000 )) ms after the $2 was killed"
}

# The palette cycles while it draws nothing else: wait until two screenshots differ, so the kill
# comes in the middle of the cycling.
cycling() { "$@" "$E2E_TMP/a.png" && sleep 0.05 && "$@" "$E2E_TMP/b.png" && ! cmp -s "$E2E_TMP/a.png" "$E2E_TMP/b.png"; }

note "X server killed while the palette cycles"
start_xvfb
start_program "$CYCLE"
w=$(wait_window palette_cycle)
wait_until "the palette never moved" cycling screenshot "$w"
kill_and_expect_end "$XVFB_PID" "X server" '^$'

note "X server killed while a line is typed"
start_xvfb
start_program "$TEXT"
wait_output '^ready$'
w=$(wait_window text_probe)
xdotool type --window "$w" abc
kill_and_expect_end "$XVFB_PID" "X server" $'^ready\nline:(a|ab|abc)?$'

note "X server killed under a program started from a terminal: the terminal keeps its mode"
start_xvfb
# xdotool's search may succeed without a window: the command looks for its answer instead.
"$PY" "$E2E_LIB/killed_on_terminal.py" "$XVFB_PID" \
    "xdotool search --onlyvisible --name '^palette_cycle\$' 2>/dev/null | grep . >/dev/null" \
    "$CYCLE" || fail "after the X server was killed under a program on a terminal"

note "compositor killed while the palette cycles"
start_sway 'for_window [app_id=".*"] floating enable'
start_program "$CYCLE"
read -r x y width height _ <<<"$(wait_view ScreenWindow_palette_cycle)"
region="$x,$y ${width}x$height"
shot_region() { sway_screenshot "$1" "$region"; }
wait_until "the palette never moved" cycling shot_region
kill_and_expect_end "$SWAY_PID" compositor '^$'
rm -rf "$E2E_TMP/runtime"

note "compositor killed while a line is typed"
start_sway 'for_window [app_id=".*"] floating enable'
hold_keyboard
start_program "$TEXT"
wait_output '^ready$'
wait_focus ScreenWindow_text_probe
wtype abc
kill_and_expect_end "$SWAY_PID" compositor $'^ready\nline:(a|ab|abc)?$'
rm -rf "$E2E_TMP/runtime"

note "compositor killed under a program started from a terminal: the terminal keeps its mode"
start_sway 'for_window [app_id=".*"] floating enable'
"$PY" "$E2E_LIB/killed_on_terminal.py" "$SWAY_PID" \
    "swaymsg -s '$SWAY_IPC' -t get_tree | grep '\"app_id\": \"ScreenWindow_palette_cycle\"' >/dev/null" \
    "$CYCLE" || fail "after the compositor was killed under a program on a terminal"
echo "PASS"
