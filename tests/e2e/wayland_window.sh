# The native Wayland window under a headless sway: a window titled cube with the app id of the
# X11 class name shows a 640 x 480 picture centred on the 1024 x 768 output, in the cube's exact
# colours, animated; a typed key ends the program with status 0 and nothing printed. On an output
# of scale 2 the picture shows at twice the size, in the same exact colours.
# Usage: wayland_window.sh CUBE
source "$(dirname "$0")/lib/sway.bash"
CUBE=$1
start_sway 'for_window [app_id=".*"] floating enable'
hold_keyboard
start_program "$CUBE"
read -r x y w h title <<<"$(wait_view ScreenWindow_cube)"
[ "$title" = cube ] || fail "window title '$title', expected 'cube'"
[ "$w $h" = "640 480" ] || fail "window size $w x $h, expected 640 x 480"
[ "$x $y" = "192 144" ] || fail "window at $x,$y, expected centred at 192,144"
wait_sway_cube_picture "$E2E_TMP/a.png" "$x,$y ${w}x$h" 320 239 155.2
frame_moved() { sway_screenshot "$E2E_TMP/b.png" "$x,$y ${w}x$h" && ! cmp -s "$E2E_TMP/a.png" "$E2E_TMP/b.png"; }
wait_until "the picture never changed" frame_moved
check_cube_picture "$E2E_TMP/b.png" 320 239 155.2
expect_running "before the key"
wait_focus ScreenWindow_cube
repeat_until_exit wtype -k Escape
kill_sway

note "output of scale 2"
rm -rf "$E2E_TMP/runtime"
start_sway 'output HEADLESS-1 resolution 1600x1200 scale 2' 'for_window [app_id=".*"] floating enable'
start_program "$CUBE"
read -r x y w h _ <<<"$(wait_view ScreenWindow_cube)"
[ "$w $h" = "640 480" ] || fail "window size $w x $h, expected 640 x 480 in the output's units"
wait_sway_cube_picture "$E2E_TMP/hidpi.png" "$x,$y ${w}x$h" 640 479 310.4
sway_msg '[app_id="ScreenWindow_cube"] kill' >/dev/null
expect_clean_exit "$E2E_WAIT"
echo "PASS"
