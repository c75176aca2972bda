# The BGI examples in a native Wayland window under a headless sway: the bar chart's axes and
# patterned bars and the clock's face in their exact colours; the paint program painting, picking
# a colour and filling with the buttons; a typed key ends each with status 0.
# Usage: wayland_bgi.sh CUBE   (the BGI examples are built into bgi/ beside cube)
source "$(dirname "$0")/lib/sway.bash"
BGI=${BGI:-$(dirname "$1")/bgi}
POINTER=$(dirname "$1")/tests/virtual_pointer
[ -x "$POINTER" ] || fail "virtual pointer not found at $POINTER"

# Screenshots region $1 into $2 until the pixels on stdin ("X Y RRGGBB", in the region) all match.
wait_region_pixels() {
    local pixels deadline=$((SECONDS + E2E_WAIT))
    pixels=$(cat)
    while [ "$SECONDS" -lt "$deadline" ]; do
        sway_screenshot "$2" "$1" 2>/dev/null && "$PY" "$E2E_LIB/pixels.py" check "$2" <<<"$pixels" >/dev/null && return 0
        sleep 0.1
    done
    "$PY" "$E2E_LIB/pixels.py" check "$2" <<<"$pixels" | head -n 20 >&2
    fail "the picture in $2"
}

# The cursor never hides: sway takes the pointer's focus from a window while it hides it, and a
# button released then never reaches the program. Screenshots leave the cursor out.
start_sway 'for_window [app_id=".*"] floating enable' 'seat * hide_cursor 0'
hold_keyboard
hold_pointer "$POINTER"

note "bar chart"
start_program "$BGI/barchart"
read -r x y w h _ <<<"$(wait_view ScreenWindow_barchart)"
[ "$w $h" = "640 480" ] || fail "window size $w x $h, expected 640 x 480"
# The light gray frame is drawn last: with it the whole chart is there.
wait_region_pixels "$x,$y ${w}x$h" "$E2E_TMP/barchart.png" <<'PIXELS'
0 240 aaaaaa
60 200 ffffff
84 390 5555ff
128 336 55ff55
128 338 000000
PIXELS
wait_focus ScreenWindow_barchart
repeat_until_exit wtype -k space

note "clock"
start_program "$BGI/clock"
read -r x y w h _ <<<"$(wait_view ScreenWindow_clock)"
wait_region_pixels "$x,$y ${w}x$h" "$E2E_TMP/clock.png" <<'PIXELS'
319 22 ffffff
319 239 ffffff
5 470 000000
PIXELS
wait_focus ScreenWindow_clock
repeat_until_exit wtype -k space

# sway's cursor commands move nothing while a button is held; the program polls the buttons held
# and reports a press it missed at its place, once. The cursor shows in the screenshots, so each
# pixel is judged once the pointer has moved on; a button stays down until its effect shows.
note "paint"
start_program "$BGI/paint"
read -r x y w h _ <<<"$(wait_view ScreenWindow_paint)"
wait_region_pixels "$x,$y ${w}x$h" "$E2E_TMP/paint0.png" <<<"0 300 ffffff"
sway_cursor set $((x + 100)) $((y + 100))
sway_cursor press button1
sway_cursor release button1
sway_cursor set $((x + 130)) $((y + 10))
sway_cursor press button1
wait_region_pixels "$x,$y ${w}x$h" "$E2E_TMP/paint1.png" <<'PIXELS'
100 100 ffffff
120 0 ffffff
450 0 555555
PIXELS
sway_cursor release button1
sway_cursor set $((x + 320)) $((y + 300))
sway_cursor press button3
wait_region_pixels "$x,$y ${w}x$h" "$E2E_TMP/paint2.png" <<'PIXELS'
100 100 aa0000
2 26 aa0000
0 300 ffffff
PIXELS
sway_cursor release button3
wait_focus ScreenWindow_paint
repeat_until_exit wtype -k Escape
note "passed"
