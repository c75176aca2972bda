# A close request (WM_DELETE_WINDOW, as a window manager's close button sends it) ends the program
# with status 0, and its window is gone afterwards.
# Usage: close.sh CUBE
source "$(dirname "$0")/lib/common.bash"
CUBE=$1
start_xvfb

start_program "$CUBE"
w=$(wait_window cube)
sleep 0.2
send_close "$w"
expect_clean_exit 20
if xdotool search --name '^cube$' >/dev/null 2>&1; then fail "the window is still there"; fi
echo "PASS"
