# Every buffer the native Wayland window hands to the compositor holds a whole picture: from many
# fresh starts, screenshots taken as soon as the window shows and while the cube turns hold no
# colour the page does not (black and the cube's three), on an output of scale 1 and on one of
# scale 2, where the window rebuilds its buffers once it learns the output's scale.
# Usage: wayland_whole.sh CUBE
source "$(dirname "$0")/lib/sway.bash"
CUBE=$1
STARTS=${E2E_WHOLE_STARTS:-10}
SHOTS=6

# Fails when screenshot $1 holds a colour other than black and the cube's three.
check_page_colours() {
    local strange
    strange=$("$CONVERT" "$1" -depth 8 -unique-colors txt:- | awk 'NR > 1 {
        c = $2; gsub(/[()]/, "", c); split(c, v, ","); key = v[1] "," v[2] "," v[3]
        if (key != "0,0,0" && key != "85,255,85" && key != "85,255,255" && key != "255,85,85") printf "%s ", key
    }')
    [ -z "$strange" ] || fail "screenshot $1 holds colours the page does not: $strange"
}

# Starts the cube $STARTS times on the running sway (output scale $2); each time screenshots the
# window $SHOTS times from the moment it exists, checks them, and closes it.
fresh_starts() {
    local run shot region
    for run in $(seq 1 "$STARTS"); do
        start_program "$CUBE"
        read -r x y w h _ <<<"$(wait_view ScreenWindow_cube)"
        region="$x,$y ${w}x$h"
        for shot in $(seq 1 "$SHOTS"); do
            sway_screenshot "$E2E_TMP/$1-$run-$shot.png" "$region" || fail "grim failed on start $run"
        done
        for shot in $(seq 1 "$SHOTS"); do check_page_colours "$E2E_TMP/$1-$run-$shot.png"; done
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
