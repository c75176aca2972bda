# Text on the screen in a real window: the charset example shows all 256 characters of the 8x16
# font, each cell exactly the glyph of screen/fonts/vgarom-8x16.hex in white on blue; a line typed
# at a prompt is read and shows in the font's glyphs, the Backspace-erased character gone.
# Usage: text.sh CUBE   (charset is built next to cube, the probe text_probe in tests/)
source "$(dirname "$0")/lib/common.bash"
CHARSET=${CHARSET:-$(dirname "$1")/charset}
PROBE=${TEXT_PROBE:-$(dirname "$1")/tests/text_probe}
[ -x "$CHARSET" ] || fail "charset not found at $CHARSET"
[ -x "$PROBE" ] || fail "probe not found at $PROBE"

# Screenshots window $1 into $2 until it shows the cells on stdin (lines "ROW COL CODE") in the 8x16
# font in colour $3 on $4: the picture reaches the window at the next tick or two. Fails with the
# first mismatches at the deadline.
check_cells() {
    local cells deadline=$((SECONDS + E2E_WAIT))
    cells=$(cat)
    while [ "$SECONDS" -lt "$deadline" ]; do
        screenshot "$1" "$2"
        "$PY" "$E2E_LIB/text_cells.py" "$2" 16 "$3" "$4" <<<"$cells" >/dev/null && return 0
        sleep 0.1
    done
    "$PY" "$E2E_LIB/text_cells.py" "$2" 16 "$3" "$4" <<<"$cells" || fail "the characters on the screen"
}

start_xvfb

note "charset: the 256 glyphs in a 16 x 16 grid"
start_program "$CHARSET"
w=$(wait_window charset)
wait_geometry "$w" "192 144 640 480"
check_cells "$w" "$E2E_TMP/charset.png" ffffff 0000aa < <(charset_cells)
# Outside the grid the page stays black.
outside=$("$CONVERT" "$E2E_TMP/charset.png" -crop 512x480+128+0 +repage -depth 8 -format %c histogram:info:- |
    grep -o '#[0-9A-Fa-f]\{6\}' | sort -u | tr '\n' ' ')
[ "$outside" = "#000000 " ] || fail "right of the grid: colours $outside, expected black only"
focus_window "$w"
press_until_exit space

note "a typed line, echoed with Backspace editing"
start_program "$PROBE"
w=$(wait_window text_probe)
wait_output '^ready$'
focus_window "$w"
xdotool type --delay 30 "Adx"
xdotool key BackSpace
xdotool type --delay 30 "a 7"
xdotool key Return
wait_output '^line:Ada 7$'
prompt="Name? Ada 7"
cells=""
for ((i = 0; i < ${#prompt}; i++)); do cells+="1 $((i + 1)) $(printf '%d' "'${prompt:i:1}")"$'\n'; done
cells+="1 12 32"$'\n'"2 1 32"$'\n'  # after the line, and the line Enter moved to, blank
check_cells "$w" "$E2E_TMP/line.png" ffffff 000000 <<<"$cells"
xdotool key q
wait_exit "$E2E_WAIT"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
note "passed"
