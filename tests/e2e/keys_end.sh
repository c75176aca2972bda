# Typed keys (XTEST, as a user types) end the program with status 0; modifier keys alone and
# Alt+Enter do not. One program run per ending key, all on one X server without a window manager.
# Usage: keys_end.sh CUBE
source "$(dirname "$0")/lib/common.bash"
CUBE=$1
start_xvfb

for key in a F1 Left Escape; do
    note "$key ends it"
    start_program "$CUBE"
    w=$(wait_window cube)
    wait_cube_picture "$w" "$E2E_TMP/$key.png" 320 239 155.2
    press_until_exit "$key"
done

note "Shift, Caps Lock and Alt+Enter do not end it"
start_program "$CUBE"
w=$(wait_window cube)
wait_cube_picture "$w" "$E2E_TMP/window.png" 320 239 155.2
xdotool key Shift_L
xdotool key Caps_Lock
xdotool key Caps_Lock
xdotool key alt+Return
# Alt+Enter switched to full screen: without a window manager, a window as large as the screen.
# The keys are handled in order, so Shift and Caps Lock are behind the program once the switch shows.
wait_window_geometry cube "0 0 1024 768" >/dev/null
wait_cube_picture root "$E2E_TMP/full.png" $((192 + 320)) $((144 + 239)) 155.2
expect_running "after Shift, Caps Lock and Alt+Enter"
xdotool key alt+Return
w=$(wait_window_geometry cube "192 144 640 480")
wait_cube_picture "$w" "$E2E_TMP/back.png" 320 239 155.2
expect_running "after switching back"
press_until_exit x
echo "PASS"
