# The screen saver stays off while the window is open, and the server's saver settings are never
# written: a program killed with SIGKILL leaves them as they were, and the saver works again.
# Usage: screen_saver.sh CUBE
source "$(dirname "$0")/lib/common.bash"
CUBE=$1

saver_state() { "$PY" "$E2E_LIB/xclient.py" saver-state; }
saver_timeout() { xset q | awk '/timeout:/ { print $2 }'; }

start_xvfb
xset s 2 0
note "without the program the saver comes on after its 2 s"
saver_on() { [ "$(saver_state)" = on ]; }
wait_until "the saver did not come on by itself ($(saver_state)): this test shows nothing" saver_on

xset s reset
start_program "$CUBE"
w=$(wait_window cube)
wait_cube_picture "$w" "$E2E_TMP/open.png" 320 239 155.2
note "window open, no input for twice the saver's timeout"
# The test's subject is a span of time: the saver is watched all through it, not once at its end.
quiet_until=$((SECONDS + 4))
while [ "$SECONDS" -le "$quiet_until" ]; do
    [ "$(saver_state)" = off ] || fail "the saver came on while the window was open ($(saver_state))"
    sleep 0.2
done
[ "$(saver_timeout)" = 2 ] || fail "the server's saver timeout was changed to $(saver_timeout)"

kill -KILL "$PROGRAM_PID" 2>/dev/null || true
wait "$PROGRAM_PID" 2>/dev/null || true
[ "$(saver_timeout)" = 2 ] || fail "after SIGKILL the saver timeout is $(saver_timeout), not 2"
wait_until "after SIGKILL the saver stays off ($(saver_state))" saver_on
stop_pid "$XVFB_PID"

note "a server without the saver extension: the program runs and changes no setting"
start_xvfb -extension MIT-SCREEN-SAVER
xset s 300 0
start_program "$CUBE"
w=$(wait_window cube)
wait_cube_picture "$w" "$E2E_TMP/no-extension.png" 320 239 155.2
expect_running "without the saver extension"
[ "$(saver_timeout)" = 300 ] || fail "without the extension the saver timeout became $(saver_timeout)"
stop_pid "$PROGRAM_PID"
echo "PASS"
