# The OpenGL example under Xvfb with Mesa's software rendering: its window, its picture (the three
# edge colours on black, moving), ending by key and by close request with status 0, Alt+Enter to
# full screen and back under a window manager, and the clean failure on a display without GLX.
# Usage: gl_cube.sh GL_CUBE
source "$(dirname "$0")/lib/common.bash"
GL_CUBE=$1
# One rendering thread is plenty for a wireframe and spares the machine.
export LP_NUM_THREADS=0
# Mesa's driver keeps tables it builds once per process and is unloaded before the leak check,
# which then cannot tell its allocations from the program's: no leak check for this program.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

note "window, picture, motion, key"
start_xvfb
start_program "$GL_CUBE"
w=$(wait_window gl_cube)
# Without a window manager the inside is centred on the 1024 x 768 screen.
wait_geometry "$w" "192 144 640 480"
wait_cube_picture "$w" "$E2E_TMP/first.png" 320 239 160
wait_picture_changes "$w" "$E2E_TMP/first.png" "$E2E_TMP/second.png"
check_cube_picture "$E2E_TMP/second.png" 320 239 160
focus_window "$w"
press_until_exit space

note "close request"
start_program "$GL_CUBE"
w=$(wait_window gl_cube)
wait_cube_picture "$w" "$E2E_TMP/close.png" 320 239 160
send_close "$w"
expect_clean_exit "$E2E_WAIT"
if xdotool search --name '^gl_cube$' >/dev/null 2>&1; then fail "the window is still there"; fi
stop_pid "$XVFB_PID"

note "openbox: Alt+Enter to full screen and back"
start_xvfb
start_openbox
start_program "$GL_CUBE"
w=$(wait_window gl_cube)
wait_focus "$w"
wait_cube_picture "$w" "$E2E_TMP/window.png" 320 239 160
xdotool key alt+Return
w=$(wait_window_geometry gl_cube "0 0 1024 768")
# The 4:3 picture fills the 4:3 screen: 1.6 times the window's.
wait_cube_picture root "$E2E_TMP/full.png" 512 383 256
xdotool key alt+Return
w=$(wait_window_size gl_cube "640 480")
wait_cube_picture "$w" "$E2E_TMP/back.png" 320 239 160
expect_running "after switching back"
wait_focus "$w"
press_until_exit Escape
stop_pid "$XVFB_PID"

note "a display without GLX: the open fails cleanly"
start_xvfb -extension GLX
start_program "$GL_CUBE"
wait_exit "$E2E_WAIT"
[ "$EXIT_STATUS" = 1 ] || fail "exit status $EXIT_STATUS without GLX, expected 1"
grep -q '^gl_cube: .*OpenGL.*GLX' "$E2E_TMP/program.err" ||
    fail "no error text naming the missing GLX: $(head -c 400 "$E2E_TMP/program.err")"
echo "PASS"
