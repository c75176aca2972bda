# A close request (WM_DELETE_WINDOW, as a window manager's close button sends it) ends the program
# with status 0, and its window is gone afterwards. The screen saver is off while the window is
# open and its setting is restored at the end.
# Usage: close.sh CUBE
source "$(dirname "$0")/lib/common.bash"
CUBE=$1
start_xvfb

saver_timeout() { xset q | awk '/timeout:/ { print $2 }'; }

xset s 300 60
start_program "$CUBE"
w=$(wait_window cube)
sleep 0.2
[ "$(saver_timeout)" = 0 ] || fail "screen saver still on while the window is open ($(saver_timeout))"
send_close "$w"
expect_clean_exit 20
if xdotool search --name '^cube$' >/dev/null 2>&1; then fail "the window is still there"; fi
[ "$(saver_timeout)" = 300 ] || fail "screen saver setting not restored ($(saver_timeout))"
echo "PASS"
