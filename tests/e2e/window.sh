# The window: title, class, size and place; the picture; it changes; a key ends the program.
# Usage: window.sh CUBE
source "$(dirname "$0")/lib/common.bash"
CUBE=$1
CUBE_COMMAND=("$CUBE")

check_window_and_picture() {
    start_program "${CUBE_COMMAND[@]}"
    local w
    w=$(wait_window cube)
    # Centred on the 1024 x 768 screen; no window manager, so the inside is where the window is.
    wait_geometry "$w" "192 144 640 480"
    xprop -id "$w" WM_NAME | grep -x 'WM_NAME(STRING) = "cube"' >/dev/null || fail "WM_NAME: $(xprop -id "$w" WM_NAME)"
    xprop -id "$w" _NET_WM_NAME | grep -x '_NET_WM_NAME(UTF8_STRING) = "cube"' >/dev/null || fail "_NET_WM_NAME missing"
    xprop -id "$w" WM_CLASS | grep -x 'WM_CLASS(STRING) = "cube", "ScreenWindow_cube"' >/dev/null ||
        fail "WM_CLASS: $(xprop -id "$w" WM_CLASS)"
    xprop -id "$w" WM_PROTOCOLS | grep WM_DELETE_WINDOW >/dev/null || fail "WM_DELETE_WINDOW not registered"
    # Resizable: no largest size, and a smallest size in which the picture still shows.
    ! xprop -id "$w" WM_NORMAL_HINTS | grep 'program specified maximum size' >/dev/null || fail "the window is of fixed size"
    xprop -id "$w" WM_NORMAL_HINTS | grep 'program specified minimum size: 160 by 120' >/dev/null ||
        fail "no smallest size: $(xprop -id "$w" WM_NORMAL_HINTS)"

    # The cube reaches at most 0.4804 of the half width from the picture's centre (320, 239);
    # a pixel and a half more for rounding.
    wait_cube_picture "$w" "$E2E_TMP/a.png" 320 239 155.2
    wait_picture_changes "$w" "$E2E_TMP/a.png" "$E2E_TMP/b.png"
    check_cube_picture "$E2E_TMP/b.png" 320 239 155.2

    press_until_exit q
}

note "with MIT-SHM"
start_xvfb
check_window_and_picture
stop_pid "$XVFB_PID"

note "without MIT-SHM: plain image transfer"
start_xvfb -extension MIT-SHM
check_window_and_picture
stop_pid "$XVFB_PID"

# In an IPC namespace of its own the program's shared memory is out of the server's reach: the
# server refuses to attach it (BadAccess) and the plain transfer takes over.
if unshare --ipc true 2>/dev/null; then
    note "shared memory refused by the server"
    start_xvfb
    CUBE_COMMAND=(unshare --ipc "$CUBE")
    check_window_and_picture
else
    note "skipped the refused shared memory case: unshare --ipc is not permitted here"
fi
echo "PASS"
