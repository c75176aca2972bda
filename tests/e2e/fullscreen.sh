# Switching between window and full screen: Alt+Enter under a window manager (openbox) makes the
# window cover the screen with the picture centred, and brings it back to 640 x 480; without a
# window manager a maximise (the window's state turning maximised) does the same.
# E2E_NATIVE_TRAITS=0 leaves out the case without a window manager (for a row that asks the window
# manager for full screen, as SDL does).
# Usage: fullscreen.sh CUBE
source "$(dirname "$0")/lib/common.bash"
CUBE=$1

note "openbox: Alt+Enter to full screen and back"
start_xvfb
start_openbox
start_program "$CUBE"
w=$(wait_window_size cube "640 480")
check_frame_centred "$w" 1024 768
wait_focus "$w"
wait_cube_picture "$w" "$E2E_TMP/window.png" 320 239 155.2
xdotool key alt+Return
w=$(wait_window_geometry cube "0 0 1024 768")
xprop -id "$w" _NET_WM_STATE | grep _NET_WM_STATE_FULLSCREEN >/dev/null || fail "not in the full-screen state"
wait_cube_picture root "$E2E_TMP/full.png" $((192 + 320)) $((144 + 239)) 155.2
xdotool key alt+Return
w=$(wait_window_size cube "640 480")
expect_running "after switching back"
wait_focus "$w"
press_until_exit Return
stop_pid "$XVFB_PID"

if [ "${E2E_NATIVE_TRAITS:-1}" = 0 ]; then
    echo "PASS"
    exit 0
fi
note "no window manager: a maximise switches to full screen"
start_xvfb
start_program "$CUBE"
w=$(wait_window cube)
wait_cube_picture "$w" "$E2E_TMP/window2.png" 320 239 155.2
"$PY" "$E2E_LIB/xclient.py" mark-maximized "$w"
wait_window_geometry cube "0 0 1024 768" >/dev/null
wait_cube_picture root "$E2E_TMP/full2.png" $((192 + 320)) $((144 + 239)) 155.2
press_until_exit Escape
echo "PASS"
