# Full screen under Wayland: the compositor's full-screen command gives the window the whole
# output with the picture centred on black; Alt+Enter switches back to the 640 x 480 window;
# a key still ends the program with status 0.
# Usage: wayland_fullscreen.sh CUBE
source "$(dirname "$0")/lib/sway.bash"
CUBE=$1
start_sway 'for_window [app_id=".*"] floating enable'
hold_keyboard
start_program "$CUBE"
wait_view ScreenWindow_cube >/dev/null
wait_focus ScreenWindow_cube
wait_sway_cube_picture "$E2E_TMP/first.png" "192,144 640x480" 320 239 155.2

# Waits until the view has geometry $1 ("X Y W H").
wait_view_geometry() {
    local got= deadline=$((SECONDS + E2E_WAIT))
    while :; do
        got=$(sway_view_geometry ScreenWindow_cube | cut -d' ' -f1-4)
        [ "$got" = "$1" ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || fail "window geometry '$got', expected '$1'"
        sleep 0.05
    done
}

note "compositor's full screen"
sway_msg '[app_id="ScreenWindow_cube"] fullscreen enable' >/dev/null
wait_view_geometry "0 0 1024 768"
wait_sway_cube_picture "$E2E_TMP/full.png" "" $((192 + 320)) $((144 + 239)) 155.2

note "Alt+Enter back to the window"
# A first key from wtype's new virtual keyboard may be lost: type it again until the switch shows.
window_back() { [ "$(sway_view_geometry ScreenWindow_cube | cut -d' ' -f1-4)" = "192 144 640 480" ]; }
alt_enter_until_back() {
    local i
    wtype -M alt -k Return -m alt
    for ((i = 0; i < 100; i++)); do window_back && return 0; sleep 0.05; done
    return 1
}
wait_until "Alt+Enter did not switch back to the window" alt_enter_until_back
wait_sway_cube_picture "$E2E_TMP/window.png" "192,144 640x480" 320 239 155.2
expect_running "after the switch"
wait_focus ScreenWindow_cube
repeat_until_exit wtype -k Escape
echo "PASS"
