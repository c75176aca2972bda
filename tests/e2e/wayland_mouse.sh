# The mouse and the title in a native Wayland window under a headless sway: pointer motion, the
# three buttons and the wheel reach the program in page pixels, a pressed button paints, a pointer
# gone from the window reads as outside at its last place there (Wayland tells no position beside
# the window), the cursor hides on request and the title changes; on an output of scale 2 the
# pointer still finds its page pixel. A Wayland client cannot move the pointer, so the move of the
# request is X11's alone.
# Usage: wayland_mouse.sh CUBE   (the probe mouse_probe is built next to cube, in tests/)
source "$(dirname "$0")/lib/sway.bash"
PROBE=${MOUSE_PROBE:-$(dirname "$1")/tests/mouse_probe}
POINTER=$(dirname "$1")/tests/virtual_pointer
[ -x "$PROBE" ] || fail "probe not found at $PROBE"
[ -x "$POINTER" ] || fail "virtual pointer not found at $POINTER"
APP="ScreenWindow_probe mouse"

start_sway 'for_window [app_id=".*"] floating enable' 'seat * hide_cursor 0'
hold_keyboard
hold_pointer "$POINTER"
SEEN=0
start_program "$PROBE"
read -r x y w h title <<<"$(wait_view "$APP")"
[ "$w $h $title" = "640 480 probe mouse" ] || fail "window '$title' of ${w}x$h"
sway_cursor set $((x + 100)) $((y + 50))
wait_output '^100 50 0 0 0$'
sway_cursor press button1
wait_output '^100 50 0 1 0$'
# sway's cursor commands move nothing while a button is held, so the painted pixel is the one pressed.
sway_cursor release button1
wait_output '^100 50 0 0 0$'
sway_cursor set $((x + 101)) $((y + 50))
wait_output '^101 50 0 0 0$'
sway_cursor press button4
sway_cursor press button4
wait_output '^101 50 2 0 0$'
sway_cursor press button5
wait_output '^101 50 1 0 0$'
sway_cursor press button3
wait_output '^101 50 1 2 0$'
sway_cursor release button3
wait_output '^101 50 1 0 0$'
sway_cursor press button2
wait_output '^101 50 1 4 0$'
sway_cursor release button2
wait_output '^101 50 1 0 0$'
sway_cursor set $((x + 700)) $((y + 10))
wait_output '^101 50 1 0 1$'
# The painted pixel reaches the window a tick or two later.
painted_is() { sway_screenshot "$E2E_TMP/paint.png" "$x,$y ${w}x$h" && [ "$(painted_pixels "$E2E_TMP/paint.png")" = "$1" ]; }
wait_until "painted pixels are not just 100,50" painted_is "100,50 "

# The pixels of the screen around the pointer, cursor included, that are not black.
cursor_pixels() {
    grim -c -g "$((x + 290)),$((y + 290)) 40x40" "$E2E_TMP/cursor.png"
    painted_pixels "$E2E_TMP/cursor.png" | wc -w
}
sway_cursor set $((x + 300)) $((y + 300))
wait_output '^300 300 1 0 0$'
cursor_shown() { [ "$(cursor_pixels)" -gt 0 ]; }
wait_until "no cursor over the window before it was hidden" cursor_shown
wait_focus "$APP"
retype_until_output '^moved$' wtype m
cursor_gone() { [ "$(cursor_pixels)" = 0 ]; }
wait_until "the cursor still shows over the window after it was hidden" cursor_gone

retype_until_output '^titled$' wtype t
retitled() { read -r _ _ _ _ title <<<"$(sway_view_geometry "$APP")"; [ "$title" = "probe renamed" ]; }
wait_until "the window was not retitled 'probe renamed'" retitled

# Ends the probe with a key; it must exit with status 0.
end_probe() {
    local i deadline=$((SECONDS + E2E_WAIT))
    while kill -0 "$PROGRAM_PID" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
        wtype q
        for ((i = 0; i < 40; i++)); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.05; done
    done
    wait_exit "$E2E_WAIT"
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS ($(head -c 400 "$E2E_TMP/program.err"))"
}
end_probe
kill_sway

note "output of scale 2: buffers of twice the window's size in the compositor's units, the picture at factor 2"
rm -rf "$E2E_TMP/runtime"
start_sway 'output HEADLESS-1 resolution 1600x1200 scale 2' 'for_window [app_id=".*"] floating enable' \
    'seat * hide_cursor 0'
hold_keyboard
hold_pointer "$POINTER"
SEEN=0
start_program "$PROBE"
read -r x y w h _ <<<"$(wait_view "$APP")"
[ "$w $h" = "640 480" ] || fail "window of ${w}x$h in the output's units, expected 640x480"
sway_cursor set $((x + 50)) $((y + 25))
wait_output '^50 25 0 0 0$'
sway_cursor set $((x + 639)) $((y + 479))
wait_output '^639 479 0 0 0$'
wait_focus "$APP"
end_probe
echo "PASS"
