# The BGI examples in a real X11 window: the bar chart's axes, patterned bars and scaled title; the
# clock's face, ticking; the ball moving; the paint program drawing, choosing a colour and filling
# with the mouse. Each ends on a key with status 0 and nothing printed; so does closing the window.
# Usage: bgi.sh CUBE   (the BGI examples are built into bgi/ beside cube)
source "$(dirname "$0")/lib/common.bash"
BGI=${BGI:-$(dirname "$1")/bgi}
for p in barchart clock bounce paint; do [ -x "$BGI/$p" ] || fail "$p not found in $BGI"; done

# Screenshots window $1 into $2 until the pixels on stdin ("X Y RRGGBB") all match.
wait_pixels() {
    local pixels deadline=$((SECONDS + E2E_WAIT))
    pixels=$(cat)
    while [ "$SECONDS" -lt "$deadline" ]; do
        screenshot "$1" "$2" 2>/dev/null && "$PY" "$E2E_LIB/pixels.py" check "$2" <<<"$pixels" >/dev/null && return 0
        sleep 0.1
    done
    "$PY" "$E2E_LIB/pixels.py" check "$2" <<<"$pixels" | head -n 20 >&2
    fail "the picture in $2"
}

start_xvfb

note "bar chart: axes, a solid and a lined bar, the title in the scaled bitmap font"
start_program "$BGI/barchart"
w=$(wait_window_size barchart "640 480")
# Jan: solid light blue; Feb: LINE_FILL in light green, rows 0, 1, 4 and 5 of each 8 set. The
# light gray frame is drawn last: with it the whole chart is there.
wait_pixels "$w" "$E2E_TMP/barchart.png" <<'PIXELS'
0 240 aaaaaa
639 240 aaaaaa
60 200 ffffff
70 400 ffffff
84 390 5555ff
128 336 55ff55
128 338 000000
5 470 000000
PIXELS
# No TRIP.CHR here: the title is the bitmap font at size 4, yellow, centred on x 319 in its 448 x 32 box.
# (Two bars below are yellow too: only the rows above the chart count.)
"$PY" "$E2E_LIB/pixels.py" where "$E2E_TMP/barchart.png" ffff55 | awk '$2 < 60' >"$E2E_TMP/title"
[ "$(wc -l <"$E2E_TMP/title")" -gt 1000 ] || fail "the title shows $(wc -l <"$E2E_TMP/title") yellow pixels"
awk '$1 < 95 || $1 > 542 || $2 < 10 || $2 > 41 { exit 1 }' "$E2E_TMP/title" || fail "yellow outside the title's box"
focus_window "$w"
press_until_exit space

note "clock: the face, the pages flipped each second (a page is shown once it is drawn)"
start_program "$BGI/clock"
w=$(wait_window_size clock "640 480")
wait_pixels "$w" "$E2E_TMP/clock.png" <<'PIXELS'
319 22 ffffff
319 239 ffffff
5 470 000000
PIXELS
wait_picture_changes "$w" "$E2E_TMP/clock.png" "$E2E_TMP/clock2.png"
focus_window "$w"
press_until_exit space

note "closing the window ends a program waiting in getch and one polling kbhit, with status 0"
start_program "$BGI/barchart"
w=$(wait_window_size barchart "640 480")
wait_pixels "$w" "$E2E_TMP/barchart_close.png" <<<"0 240 aaaaaa"
send_close "$w"
expect_clean_exit "$E2E_WAIT"
start_program "$BGI/clock"
w=$(wait_window_size clock "640 480")
wait_pixels "$w" "$E2E_TMP/clock_close.png" <<<"319 239 ffffff"
send_close "$w"
expect_clean_exit "$E2E_WAIT"

note "bounce: the ball moves inside its frame"
start_program "$BGI/bounce"
w=$(wait_window_size bounce "640 480")
wait_pixels "$w" "$E2E_TMP/bounce.png" <<'PIXELS'
0 240 ffffff
639 240 ffffff
PIXELS
# The ball is put again and again (and between two puts is not there): wait for screenshots with
# it at two places.
ball_at() {
    screenshot "$w" "$E2E_TMP/$1.png" 2>/dev/null && "$PY" "$E2E_LIB/pixels.py" where "$E2E_TMP/$1.png" ff5555 |
        awk 'NR == 1 { x = $1; y = $2 } END { if (NR < 200) exit 1; print x, y }' >"$E2E_TMP/$1.at"
}
wait_until "no ball shown" ball_at ball1
ball_moved() { ball_at ball2 && ! cmp -s "$E2E_TMP/ball1.at" "$E2E_TMP/ball2.at"; }
wait_until "the ball never moved" ball_moved
focus_window "$w"
press_until_exit Escape

note "paint: a line drawn with the left button, a colour picked, a fill with the right button"
start_program "$BGI/paint"
w=$(wait_window_size paint "640 480")
read -r X Y _ _ <<<"$(window_geometry "$w")"
wait_pixels "$w" "$E2E_TMP/paint0.png" <<'PIXELS'
450 0 ffffff
0 300 ffffff
PIXELS
xdotool mousemove $((X + 100)) $((Y + 100)) mousedown 1
wait_pixels "$w" "$E2E_TMP/paint1.png" <<<"100 100 ffffff"
xdotool mousemove $((X + 200)) $((Y + 150))
wait_pixels "$w" "$E2E_TMP/paint2.png" <<<"150 125 ffffff"
xdotool mouseup 1
# Colour 4 (red): its box framed white, white's box no longer. The program polls the buttons held,
# so each button stays down until its effect shows: a quick click could fall between two polls.
xdotool mousemove $((X + 130)) $((Y + 10)) mousedown 1
wait_pixels "$w" "$E2E_TMP/paint3.png" <<'PIXELS'
120 0 ffffff
450 0 555555
PIXELS
xdotool mouseup 1
# The fill, bounded by red (none drawn), covers the whole drawing area, the white line too, and
# stops at the viewport: the white frame outside it stays.
xdotool mousemove $((X + 320)) $((Y + 300)) mousedown 3
wait_pixels "$w" "$E2E_TMP/paint4.png" <<'PIXELS'
320 300 aa0000
2 26 aa0000
637 477 aa0000
150 125 aa0000
0 300 ffffff
PIXELS
xdotool mouseup 3
focus_window "$w"
press_until_exit Escape
note "passed"
