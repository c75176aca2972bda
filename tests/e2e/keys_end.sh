# Typed keys (XTEST, as a user types) end the program with status 0; modifier keys alone and
# Alt+Enter do not. One program run per ending key, all on one X server without a window manager.
# Usage: keys_end.sh CUBE
source "$(dirname "$0")/lib/common.bash"
CUBE=$1
start_xvfb

for key in a F1 Left Escape; do
    note "$key ends it"
    start_program "$CUBE"
    wait_window cube >/dev/null
    sleep 0.2
    xdotool key "$key"
    expect_clean_exit 20
done

note "Shift, Caps Lock and Alt+Enter do not end it"
start_program "$CUBE"
wait_window cube >/dev/null
sleep 0.2
xdotool key Shift_L
xdotool key Caps_Lock
xdotool key Caps_Lock
xdotool key alt+Return
# Alt+Enter switched to full screen: without a window manager, a window as large as the screen.
wait_window_geometry cube "0 0 1024 768" >/dev/null
sleep 0.5
expect_running "after Shift, Caps Lock and Alt+Enter"
screenshot root "$E2E_TMP/full.png"
check_cube_picture "$E2E_TMP/full.png" $((192 + 320)) $((144 + 239)) 155.2
xdotool key alt+Return
wait_window_geometry cube "192 144 640 480" >/dev/null
sleep 0.5
expect_running "after switching back"
xdotool key x
expect_clean_exit 20
echo "PASS"
