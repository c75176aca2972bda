# The display going away never hangs or crashes the program: it ends normally, with status 0,
# when its window is destroyed from outside and when the X server dies.
# Usage: display_lost.sh CUBE
source "$(dirname "$0")/lib/common.bash"
CUBE=$1

note "window destroyed by another client"
start_xvfb
start_program "$CUBE"
w=$(wait_window cube)
sleep 0.3
xdotool windowclose "$w"
expect_clean_exit 20
kill "$XVFB_PID"

note "X server killed"
start_xvfb
start_program "$CUBE"
wait_window cube >/dev/null
sleep 0.3
kill_server_expect_end "$XVFB_PID" server
echo "PASS"
