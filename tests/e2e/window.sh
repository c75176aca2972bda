# The window: title, class, host and process, size and place; the picture; it changes; a key ends the program.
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
    # Whose window it is: the program's name and the library's class, the host and the process,
    # so that managers and xdotool search --pid find it.
    xprop -id "$w" WM_CLASS | grep -x 'WM_CLASS(STRING) = "cube", "pscreen"' >/dev/null ||
        fail "WM_CLASS: $(xprop -id "$w" WM_CLASS)"
    xprop -id "$w" WM_CLIENT_MACHINE | grep -xF "WM_CLIENT_MACHINE(STRING) = \"$(hostname)\"" >/dev/null ||
        fail "WM_CLIENT_MACHINE: $(xprop -id "$w" WM_CLIENT_MACHINE), expected $(hostname)"
    xprop -id "$w" _NET_WM_PID | grep -x "_NET_WM_PID(CARDINAL) = $PROGRAM_PID" >/dev/null ||
        fail "_NET_WM_PID: $(xprop -id "$w" _NET_WM_PID), expected $PROGRAM_PID"
    xdotool search --pid "$PROGRAM_PID" 2>/dev/null | grep -qx "$w" || fail "xdotool search --pid does not find the window"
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
