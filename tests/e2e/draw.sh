# The drawing examples in a real window: shapes shows its ellipses, arcs, pies and flood fill with
# the expected colour at the shapes' extreme points, centres and insides; sprites puts its sprite
# with XOR over blue and over green, and the arrow keys move it by exact steps.
# Usage: draw.sh CUBE   (sprites and shapes are built next to cube)
source "$(dirname "$0")/lib/common.bash"
SPRITES=${SPRITES:-$(dirname "$1")/sprites}
SHAPES=${SHAPES:-$(dirname "$1")/shapes}
[ -x "$SPRITES" ] || fail "sprites not found at $SPRITES"
[ -x "$SHAPES" ] || fail "shapes not found at $SHAPES"

# Screenshots window $1 into $2 until the pixels on stdin ("X Y RRGGBB") all match; the picture
# reaches the window within a tick or two. Fails with the mismatches at the deadline.
wait_pixels() {
    local pixels deadline=$((SECONDS + E2E_WAIT))
    pixels=$(cat)
    while [ "$SECONDS" -lt "$deadline" ]; do
        screenshot "$1" "$2"
        "$PY" "$E2E_LIB/pixels.py" check "$2" <<<"$pixels" >/dev/null && return 0
        sleep 0.1
    done
    "$PY" "$E2E_LIB/pixels.py" check "$2" <<<"$pixels" | head -n 20 >&2
    fail "the picture in $2"
}

# The pixels of colour $2 in screenshot $1, moved by $3, $4, as "X Y" lines.
colour_moved() { "$PY" "$E2E_LIB/pixels.py" where "$1" "$2" | awk -v dx="$3" -v dy="$4" '{ print $1 + dx, $2 + dy }'; }

# Screenshots window $1 into $2 until the pixels of colour $3 are exactly the lines of file $4.
wait_colour_set() {
    local deadline=$((SECONDS + E2E_WAIT))
    while [ "$SECONDS" -lt "$deadline" ]; do
        screenshot "$1" "$2"
        "$PY" "$E2E_LIB/pixels.py" where "$2" "$3" | cmp -s - "$4" && return 0
        sleep 0.1
    done
    diff <("$PY" "$E2E_LIB/pixels.py" where "$2" "$3") "$4" | head -n 20 >&2
    fail "the pixels of colour $3 in $2"
}

start_xvfb

note "shapes: outlines, fills, arcs and pies"
start_program "$SHAPES"
w=$(wait_window_size shapes "640 480")
wait_pixels "$w" "$E2E_TMP/shapes.png" <<'PIXELS'
210 110 ffff55
30 110 ffff55
120 50 ffff55
120 170 ffff55
120 110 aa0000
180 110 aa0000
120 80 aa0000
181 110 000000
211 110 000000
390 110 55ff55
250 110 55ff55
320 40 55ff55
320 180 55ff55
320 110 00aa00
389 110 00aa00
251 110 00aa00
320 41 00aa00
320 179 00aa00
391 110 000000
320 39 000000
520 60 ff5555
600 110 55ffff
440 110 55ffff
520 160 55ffff
463 75 000000
520 110 000000
60 330 ff55ff
160 230 ff55ff
160 430 ff55ff
274 334 5555ff
174 334 5555ff
200 334 5555ff
PIXELS
focus_window "$w"
press_until_exit Escape

note "sprites: XOR over two backgrounds, moved by the arrow keys"
start_program "$SPRITES"
w=$(wait_window_size sprites "640 480")
# The sprite's yellow shows white over blue; its black bar across the middle leaves the blue.
wait_pixels "$w" "$E2E_TMP/sprite0.png" <<'PIXELS'
108 94 ffffff
102 100 ffffff
114 100 ffffff
108 106 ffffff
106 100 0000aa
110 100 0000aa
108 93 0000aa
101 100 0000aa
PIXELS
colour_moved "$E2E_TMP/sprite0.png" ffffff 0 0 >"$E2E_TMP/white0"
[ "$(wc -l <"$E2E_TMP/white0")" -gt 60 ] || fail "the sprite shows $(wc -l <"$E2E_TMP/white0") white pixels"
awk '$1 < 100 || $1 > 115 || $2 < 92 || $2 > 107 { exit 1 }' "$E2E_TMP/white0" || fail "white outside the sprite"
focus_window "$w"
# Three steps right: the same white pixels 24 pixels on, and none left behind.
xdotool key --delay 40 Right Right Right
colour_moved "$E2E_TMP/sprite0.png" ffffff 24 0 >"$E2E_TMP/white1"
wait_colour_set "$w" "$E2E_TMP/sprite1.png" ffffff "$E2E_TMP/white1"
# Into the green half in steps of four keys (the key queue holds 15), then one down: yellow XOR
# green is light red, in the same shape.
for i in 1 2 3 4 5 6 7; do
    xdotool key --delay 40 Right Right Right Right
    colour_moved "$E2E_TMP/sprite0.png" ffffff $(((3 + 4 * i) * 8)) 0 >"$E2E_TMP/moved"
    # On the green half the white turns light red; only the steps over blue are waited for.
    [ "$i" -le 4 ] && wait_colour_set "$w" "$E2E_TMP/sprite_$i.png" ffffff "$E2E_TMP/moved"
done
xdotool key --delay 40 Down
colour_moved "$E2E_TMP/sprite0.png" ffffff $((31 * 8)) 8 >"$E2E_TMP/red"
wait_colour_set "$w" "$E2E_TMP/sprite2.png" ff5555 "$E2E_TMP/red"
press_until_exit Escape
note "passed"
