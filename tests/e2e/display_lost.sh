# The display going away never hangs or crashes the program: it ends normally, with status 0,
# when its window is destroyed from outside and when the X server dies.
# Usage: display_lost.sh CUBE
source "$(dirname "$0")/lib/common.bash"
CUBE=$1

note "window destroyed by another client"
start_xvfb
start_program "$CUBE"
w=$(wait_window cube)
wait_cube_picture "$w" "$E2E_TMP/first.png" 320 239 155.2
xdotool windowclose "$w"
expect_clean_exit "$E2E_WAIT"
stop_pid "$XVFB_PID"

note "X server killed"
start_xvfb
start_program "$CUBE"
w=$(wait_window cube)
wait_cube_picture "$w" "$E2E_TMP/second.png" 320 239 155.2
kill_server_expect_end "$XVFB_PID" server
echo "PASS"
