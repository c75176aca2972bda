# Switching between window and full screen: Alt+Enter under a window manager (openbox) makes the
# window cover the screen with the picture centred, and brings it back to 640 x 480; without a
# window manager a maximise (the window's state turning maximised) does the same.
# Usage: fullscreen.sh CUBE
source "$(dirname "$0")/lib/common.bash"
CUBE=$1

# The outer frame (inside plus _NET_FRAME_EXTENTS) is centred on the screen, to the pixel.
check_frame_centred() {
    local x y w h left right top bottom
    read -r x y w h <<<"$(window_geometry "$1")"
    read -r left right top bottom <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
    local outer_x=$((x - left)) outer_y=$((y - top)) outer_w=$((w + left + right)) outer_h=$((h + top + bottom))
    [ $((outer_x - (1024 - outer_w) / 2)) -ge -1 ] && [ $((outer_x - (1024 - outer_w) / 2)) -le 1 ] &&
        [ $((outer_y - (768 - outer_h) / 2)) -ge -1 ] && [ $((outer_y - (768 - outer_h) / 2)) -le 1 ] ||
        fail "frame at $outer_x,$outer_y size ${outer_w}x$outer_h is not centred"
}

note "openbox: Alt+Enter to full screen and back"
start_xvfb
start_openbox
start_program "$CUBE"
w=$(wait_window cube)
read -r _ _ width height <<<"$(window_geometry "$w")"
[ "$width $height" = "640 480" ] || fail "window size ${width}x$height"
for _ in $(seq 100); do xprop -id "$w" _NET_FRAME_EXTENTS 2>/dev/null | grep -q = && break; sleep 0.05; done
check_frame_centred "$w"
sleep 0.3
xdotool key alt+Return
w=$(wait_window_geometry cube "0 0 1024 768")
xprop -id "$w" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || fail "not in the full-screen state"
sleep 0.5
screenshot root "$E2E_TMP/full.png"
check_cube_picture "$E2E_TMP/full.png" $((192 + 320)) $((144 + 239)) 155.2
xdotool key alt+Return
for _ in $(seq 200); do
    w=$(xdotool search --onlyvisible --name '^cube$' 2>/dev/null | head -n1) || true
    [ -n "$w" ] && [ "$(window_geometry "$w" 2>/dev/null | cut -d' ' -f3-)" = "640 480" ] && break
    sleep 0.05
done
[ "$(window_geometry "$w" | cut -d' ' -f3-)" = "640 480" ] || fail "not back to 640 x 480"
expect_running "after switching back"
xdotool key Return
expect_clean_exit 20
kill "$XVFB_PID"

note "no window manager: a maximise switches to full screen"
start_xvfb
start_program "$CUBE"
w=$(wait_window cube)
sleep 0.3
"$PY" "$E2E_LIB/xclient.py" mark-maximized "$w"
wait_window_geometry cube "0 0 1024 768" >/dev/null
sleep 0.3
screenshot root "$E2E_TMP/full2.png"
check_cube_picture "$E2E_TMP/full2.png" $((192 + 320)) $((144 + 239)) 155.2
xdotool key Escape
expect_clean_exit 20
echo "PASS"
