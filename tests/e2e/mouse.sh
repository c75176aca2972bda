# The mouse and the title in a real window: the mouse_paint example paints the pixel clicked; pointer
# motion, buttons and the wheel reach the program in page pixels (through the scale too), a held
# button paints, the program moves the pointer, hides the cursor and retitles its window, and the
# display's modes are listed, also on an OpenGL window.
# Usage: mouse.sh CUBE   (mouse_paint is built next to cube, the probe mouse_probe in tests/)
source "$(dirname "$0")/lib/common.bash"
PROBE=${MOUSE_PROBE:-$(dirname "$1")/tests/mouse_probe}
PAINT=${MOUSE_PAINT:-$(dirname "$1")/mouse_paint}
[ -x "$PROBE" ] || fail "probe not found at $PROBE"
[ -x "$PAINT" ] || fail "mouse_paint not found at $PAINT"

# Where the pointer is on the screen, as "X Y".
pointer_at() { xdotool getmouselocation --shell | awk -F= '/^X=/ {x=$2} /^Y=/ {y=$2} END {print x, y}'; }

# Pixels of the cursor shown now that are not transparent.
cursor_pixels() { "$PY" "$E2E_LIB/xclient.py" cursor-pixels; }

# Presses m, which moves the pointer onto page pixel 300,200 (reported with wheel $1) and hides the
# cursor, and checks that it is at screen position $2,$3 with no cursor to be seen.
expect_move() {
    local shown
    shown=$(cursor_pixels)
    [ "$shown" -gt 0 ] || fail "no cursor over the window before it was hidden"
    xdotool key m
    wait_output '^moved$'
    wait_output "^300 200 $1 0 0\$"
    [ "$(pointer_at)" = "$2 $3" ] || fail "the pointer is at $(pointer_at), expected $2 $3"
    cursor_hidden() { shown=$(cursor_pixels); [ "$shown" = 0 ]; }
    wait_until "the hidden cursor still shows pixels" cursor_hidden
}

# Presses t, which retitles the window, finds it by its new title, then checks the move (as
# expect_move) and ends the probe.
retitle_move_and_end() {
    focus_window "$w"
    xdotool key t
    wait_output '^titled$'
    w=$(wait_window "probe renamed")
    # The class stays what the open made it: the program's name, not its title.
    [ "${E2E_NATIVE_TRAITS:-1}" = 0 ] ||
        xprop -id "$w" WM_CLASS | grep -x 'WM_CLASS(STRING) = "mouse_probe", "pscreen"' >/dev/null ||
        fail "WM_CLASS after a new title: $(xprop -id "$w" WM_CLASS)"
    expect_move "$@"
    end_probe
}

# Ends the probe with a key; it must exit with status 0. Then stops the X server.
end_probe() {
    xdotool key q
    wait_exit "$E2E_WAIT"
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS ($(head -c 400 "$E2E_TMP/program.err"))"
    stop_pid "$XVFB_PID"
}

note "mouse_paint: clicks paint the pixels under the pointer, a key ends it"
start_xvfb
start_program "$PAINT"
w=$(wait_window mouse_paint)
read -r wx wy _ < <(window_geometry "$w")
xdotool mousemove $((wx + 17)) $((wy + 33)) click 1
xdotool mousemove $((wx + 600)) $((wy + 450)) click 1
xdotool mousemove $((wx + 700)) $((wy + 450)) click 1  # beside the window: nothing
# Waits until screenshot $2 of window $1 shows exactly the painted pixels $3 ("x,y x,y "); the
# pixels reach the window a tick or two after the clicks.
wait_painted() {
    local painted= deadline=$((SECONDS + E2E_WAIT))
    while :; do
        screenshot "$1" "$2"
        painted=$(painted_pixels "$2")
        [ "$painted" = "$3" ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || fail "painted '$painted', expected '$3'"
        sleep 0.1
    done
}
wait_painted "$w" "$E2E_TMP/mouse_paint.png" "17,33 600,450 "
focus_window "$w"
press_until_exit space

note "pointer, buttons, wheel, painting, modes, title, moving the pointer"
SEEN=0
start_program "$PROBE"
w=$(wait_window "probe mouse")
wait_output '^modes( [0-9]+x[0-9]+)+$'
grep -q '^modes.* 1024x768' "$E2E_TMP/program.out" || fail "the display's mode is not listed: $(head -n1 "$E2E_TMP/program.out")"
read -r wx wy ww wh < <(window_geometry "$w")
[ "$ww $wh" = "640 480" ] || fail "window of ${ww}x${wh}"
xdotool mousemove $((wx + 100)) $((wy + 50))
wait_output '^100 50 0 0 0$'
xdotool mousedown 1
wait_output '^100 50 0 1 0$'
xdotool mousemove $((wx + 101)) $((wy + 50))
wait_output '^101 50 0 1 0$'
xdotool mouseup 1
wait_output '^101 50 0 0 0$'
xdotool click 4 click 4
wait_output '^101 50 2 0 0$'
xdotool click 5
wait_output '^101 50 1 0 0$'
xdotool mousedown 3
wait_output '^101 50 1 2 0$'
xdotool mouseup 3
wait_output '^101 50 1 0 0$'
xdotool mousedown 2
wait_output '^101 50 1 4 0$'
xdotool mouseup 2
wait_output '^101 50 1 0 0$'
# Beside the window: the nearest edge pixel, outside.
xdotool mousemove $((wx + 700)) $((wy + 10))
wait_output '^639 10 1 0 1$'
wait_painted "$w" "$E2E_TMP/paint.png" "100,50 101,50 "
retitle_move_and_end 1 $((wx + 300)) $((wy + 200))

note "through a picture shown twice as large"
start_xvfb -screen 0 1920x1080x24
SEEN=0
SCREEN_SCALE=2 start_program "$PROBE"
w=$(wait_window "probe mouse")
read -r wx wy ww wh < <(window_geometry "$w")
[ "$ww $wh" = "1280 960" ] || fail "window of ${ww}x${wh}, expected 1280x960"
xdotool mousemove $((wx + 201)) $((wy + 101))
wait_output '^100 50 0 0 0$'
xdotool mousemove $((wx + 1279)) $((wy + 959))
wait_output '^639 479 0 0 0$'
focus_window "$w"
expect_move 0 $((wx + 600)) $((wy + 400))
end_probe

note "an OpenGL window, whose events the program's flips handle"
start_xvfb
SEEN=0
# Mesa's driver is unloaded before the leak check, which then cannot tell its allocations from the
# program's (as for gl_cube).
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" start_program "$PROBE" opengl
w=$(wait_window "probe mouse")
read -r wx wy _ < <(window_geometry "$w")
xdotool mousemove $((wx + 100)) $((wy + 50))
wait_output '^100 50 0 0 0$'
xdotool mousedown 1 click 4
wait_output '^100 50 1 1 0$'
xdotool mouseup 1
wait_output '^100 50 1 0 0$'
retitle_move_and_end 1 $((wx + 300)) $((wy + 200))
note "passed"
