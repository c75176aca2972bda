# The captured pointer on X11 (XInput2 raw motion under a grab): relative moves made through XTEST
# reach the program as motion without bounds while the pointer stays in the window and no cursor
# shows; a focus loss lets the pointer go and the focus's return takes it again; the program's
# release and its end free it.
# Usage: capture.sh CUBE   (the probe capture_probe is built next to cube, in tests/)
source "$(dirname "$0")/lib/common.bash"
PROBE=${E2E_CAPTURE:-$(dirname "$1")/tests/capture_probe}
[ -x "$PROBE" ] || fail "capture probe not found at $PROBE"

cursor_pixels() { "$PY" "$E2E_LIB/xclient.py" cursor-pixels; }
# The pointer's screen position, "X Y".
pointer_at() { xdotool getmouselocation | sed -E 's/x:([0-9]+) y:([0-9]+).*/\1 \2/'; }
inside_window() {
    local px py x y w h
    read -r px py < <(pointer_at)
    read -r x y w h < <(window_geometry "$window")
    [ "$px" -ge "$x" ] && [ "$px" -lt $((x + w)) ] && [ "$py" -ge "$y" ] && [ "$py" -lt $((y + h)) ]
}

start_xvfb
start_openbox
start_program "$PROBE"
window=$(wait_window capture_probe)
focus_window "$window"
wait_output '^captured 1$'

note "fifty moves of 40, -25: motion far beyond the window, the pointer kept in it, no cursor"
for ((i = 0; i < 50; i++)); do xdotool mousemove_relative -- 40 -25; done
wait_output '^M 2000 -1250$'
inside_window || fail "the captured pointer left the window: at $(pointer_at)"
[ "$(cursor_pixels)" = 0 ] || fail "a cursor shows while the pointer is captured"

note "a focus loss lets the pointer go; the focus's return takes it again"
xmessage -geometry +0+0 focus-thief &
thief_pid=$!
started $thief_pid
thief=$(wait_window xmessage)
xdotool windowfocus --sync "$thief"
wait_output '^captured 0$'
xdotool mousemove 5 5
focus_window "$window"
wait_output '^captured 1$'
xdotool mousemove_relative -- 7 3
wait_output '^M 2007 -1247$'
stop_pid "$thief_pid"

note "the program's release frees the pointer; its end too"
# A key may meet the window between two focus changes of the manager's: typed until it tells.
retype_until_output '^captured 0$' xdotool key r
# Beside every window: the released pointer goes where it is sent.
xdotool mousemove 1010 750
[ "$(pointer_at)" = "1010 750" ] || fail "the released pointer did not move freely: at $(pointer_at)"
focus_window "$window"
retype_until_output '^captured 1$' xdotool key c
inside_window || fail "the pointer taken again is not in the window: at $(pointer_at)"
xdotool key Escape
wait_exit "$E2E_WAIT"
[ "$EXIT_STATUS" = 0 ] || fail "the probe ended with status $EXIT_STATUS"
xdotool mousemove 1011 751
[ "$(pointer_at)" = "1011 751" ] || fail "the pointer is not free after the end: at $(pointer_at)"
echo "PASS"
