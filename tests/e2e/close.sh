# A close request (WM_DELETE_WINDOW, as a window manager's close button sends it) ends the program
# with status 0, and its window is gone afterwards. The server's saver setting is the same while
# the window is open and afterwards (screen_saver.sh shows the saver held off).
# Usage: close.sh CUBE
source "$(dirname "$0")/lib/common.bash"
CUBE=$1
start_xvfb

saver_timeout() { xset q | awk '/timeout:/ { print $2 }'; }

xset s 300 60
start_program "$CUBE"
w=$(wait_window cube)
# Once its frames show, the program has done all its opening; the setting must be as it was.
wait_cube_picture "$w" "$E2E_TMP/open.png" 320 239 155.2
[ "$(saver_timeout)" = 300 ] || fail "the server's saver setting was changed to $(saver_timeout) while open"
send_close "$w"
expect_clean_exit "$E2E_WAIT"
if xdotool search --name '^cube$' >/dev/null 2>&1; then fail "the window is still there"; fi
[ "$(saver_timeout)" = 300 ] || fail "the server's saver setting is $(saver_timeout) after the end"
echo "PASS"
