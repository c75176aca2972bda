# Every buffer the native Wayland window hands to the compositor holds a whole picture: from many
# fresh starts, screenshots taken as soon as the window shows and while the cube turns hold no
# colour the page does not (black and the cube's three), on an output of scale 1 and on one of
# scale 2, where the window rebuilds its buffers once it learns the output's scale.
# Usage: wayland_whole.sh CUBE
source "$(dirname "$0")/lib/sway.bash"
CUBE=$1
STARTS=${E2E_WHOLE_STARTS:-10}
SHOTS=6

# sway's own grey, where no surface is drawn.
BACKGROUND=63,63,63

# The colours of screenshot $1 other than black and the cube's three, space-separated.
strange_colours() {
    "$CONVERT" "$1" -depth 8 -unique-colors txt:- | awk 'NR > 1 {
        c = $2; gsub(/[()]/, "", c); split(c, v, ","); key = v[1] "," v[2] "," v[3]
        if (key != "0,0,0" && key != "85,255,85" && key != "85,255,255" && key != "255,85,85") printf "%s ", key
    }'
}

# Screenshots region $2 into files $1-N.png until $SHOTS of them show the window, and fails if
# one holds a colour the page does not. A screenshot of sway's background alone is the output
# before sway has first drawn the new view (the view is listed a little earlier): it is skipped.
check_shots() {
    local taken=0 shown=0 strange deadline=$((SECONDS + E2E_WAIT))
    while [ "$shown" -lt "$SHOTS" ]; do
        taken=$((taken + 1))
        sway_screenshot "$1-$taken.png" "$2" || fail "grim failed"
        strange=$(strange_colours "$1-$taken.png")
        if [ "$strange" != "$BACKGROUND " ]; then
            [ -z "$strange" ] || fail "screenshot $1-$taken.png holds colours the page does not: $strange"
            shown=$((shown + 1))
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "sway never showed the window in $2"
    done
}

# Starts the cube $STARTS times on the running sway (output scale $2); each time checks $SHOTS
# screenshots of the window from the moment sway shows it, and closes it.
fresh_starts() {
    local run region
    for run in $(seq 1 "$STARTS"); do
        start_program "$CUBE"
        read -r x y w h _ <<<"$(wait_view ScreenWindow_cube)"
        region="$x,$y ${w}x$h"
        check_shots "$E2E_TMP/$1-$run" "$region"
        # Once per output, the cube itself, in its place: the frames checked were its frames.
        [ "$run" != "$STARTS" ] || wait_sway_cube_picture "$E2E_TMP/$1-cube.png" "$region" $(($2 * 320)) \
            $(($2 * 240 - 1)) $(($2 * 1552 / 10))
        sway_msg '[app_id="ScreenWindow_cube"] kill' >/dev/null
        expect_clean_exit "$E2E_WAIT"
    done
}

start_sway 'for_window [app_id=".*"] floating enable'
fresh_starts scale1 1
kill_sway
note "output of scale 2"
rm -rf "$E2E_TMP/runtime"
start_sway 'output HEADLESS-1 resolution 1600x1200 scale 2' 'for_window [app_id=".*"] floating enable'
fresh_starts scale2 2
echo "PASS"
