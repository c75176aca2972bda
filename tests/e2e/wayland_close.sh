# The compositor's close request (xdg_toplevel.close, as swaymsg kill sends it) ends the program
# with status 0; so does the compositor going away, in about the time of one tick.
# Usage: wayland_close.sh CUBE
source "$(dirname "$0")/lib/sway.bash"
CUBE=$1

note "close request"
start_sway
start_program "$CUBE"
wait_view ScreenWindow_cube >/dev/null
wait_sway_cube_picture "$E2E_TMP/first.png" "192,144 640x480" 320 239 155.2
sway_msg '[app_id="ScreenWindow_cube"] kill' >/dev/null
expect_clean_exit "$E2E_WAIT"
kill_sway

note "compositor killed"
rm -rf "$E2E_TMP/runtime"
start_sway
start_program "$CUBE"
wait_view ScreenWindow_cube >/dev/null
wait_sway_cube_picture "$E2E_TMP/second.png" "192,144 640x480" 320 239 155.2
kill_server_expect_end "$SWAY_PID" compositor
echo "PASS"
