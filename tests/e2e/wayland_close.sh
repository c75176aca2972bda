# The compositor's close request (xdg_toplevel.close, as swaymsg kill sends it) ends the program
# with status 0; so does the compositor going away, in about the time of one tick.
# Usage: wayland_close.sh CUBE
source "$(dirname "$0")/lib/sway.bash"
CUBE=$1

note "close request"
start_sway
start_program "$CUBE"
wait_view ScreenWindow_cube >/dev/null
sleep 0.3
sway_msg '[app_id="ScreenWindow_cube"] kill' >/dev/null
expect_clean_exit 20
kill_sway

note "compositor killed"
rm -rf "$E2E_TMP/runtime"
start_sway
start_program "$CUBE"
wait_view ScreenWindow_cube >/dev/null
sleep 0.3
kill_server_expect_end "$SWAY_PID" compositor
echo "PASS"
