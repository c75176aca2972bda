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
sleep 3
[ "$(saver_state)" = on ] || fail "the saver did not come on by itself ($(saver_state)): this test shows nothing"

xset s reset
start_program "$CUBE"
wait_window cube >/dev/null
note "window open, no input for twice the saver's timeout"
sleep 4
[ "$(saver_state)" = off ] || fail "the saver came on while the window was open ($(saver_state))"
[ "$(saver_timeout)" = 2 ] || fail "the server's saver timeout was changed to $(saver_timeout)"

{ kill -KILL "$PROGRAM_PID" && wait "$PROGRAM_PID"; } 2>/dev/null || true
[ "$(saver_timeout)" = 2 ] || fail "after SIGKILL the saver timeout is $(saver_timeout), not 2"
sleep 3
[ "$(saver_state)" = on ] || fail "after SIGKILL the saver stays off ($(saver_state))"

note "a server without the saver extension: the program runs and changes no setting"
start_xvfb -extension MIT-SCREEN-SAVER
xset s 300 0
start_program "$CUBE"
wait_window cube >/dev/null
sleep 1
expect_running "without the saver extension"
[ "$(saver_timeout)" = 300 ] || fail "without the extension the saver timeout became $(saver_timeout)"
{ kill -KILL "$PROGRAM_PID" && wait "$PROGRAM_PID"; } 2>/dev/null || true
echo "PASS"
