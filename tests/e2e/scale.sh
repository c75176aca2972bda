# Scaling: the window's size and place by the scale rules; screenshots in which every block is one
# colour and the picture sits where the rules put it, with black around it; a resize; Alt+Enter.
# At 1920 x 1080 with and without a window manager (openbox), and 1024 x 768 without. A 320 x 200
# screen (palette_cycle, built next to cube) opens at 4, and with SCREEN_ASPECT=4:3 as 4:3, each
# page row a whole number of display rows (5, 5, 5, 5, 4, over and over).
# Usage: scale.sh CUBE
source "$(dirname "$0")/lib/common.bash"
CUBE=$1
CYCLE=$(dirname "$1")/palette_cycle

# rows_as_ruled WINDOW ROWS: the window's screenshot changes from one display row to the next
# only where the nearest-neighbour rule moves to the next of the page's ROWS rows.
rows_as_ruled() {
    screenshot "$1" "$E2E_TMP/rows.png" 2>/dev/null || return 1
    read -r _ _ w h <<<"$(window_geometry "$1")"
    "$CONVERT" "$E2E_TMP/rows.png" -depth 8 rgb:- | "$PY" -c '
import sys
w, h, rows = (int(a) for a in sys.argv[1:4])
data = sys.stdin.buffer.read()
line = [data[y * w * 3:(y + 1) * w * 3] for y in range(h)]
changes = 0
for y in range(h - 1):
    if line[y] != line[y + 1]:
        changes += 1
        if y * rows // h == (y + 1) * rows // h:
            sys.exit(f"display rows {y} and {y + 1} show page row {y * rows // h} differently")
sys.exit(0 if changes > 10 else f"only {changes} changes from row to row")' "$w" "$h" "$2" >"$E2E_TMP/rows.out" 2>&1
}

# check_picture WINDOW PX PY PW PH FACTOR: the window's screenshot shows the 640 x 480 page at
# PX,PY in PW x PH, N x N blocks at FACTOR N (0: fractional), black elsewhere, the cube where the
# page has it (within 155.2 pixels of page pixel 320,239, one more for the scaling).
check_picture() {
    local w h
    read -r _ _ w h <<<"$(window_geometry "$1")"
    # A resize's first frames reach the window a tick or two later: wait for the picture.
    picture_as_ruled() {
        screenshot "$1" "$E2E_TMP/shot.png" 2>/dev/null &&
            "$CONVERT" "$E2E_TMP/shot.png" -depth 8 rgb:- |
            "$PY" "$E2E_LIB/blocks.py" "$w" "$h" "$2" "$3" "$4" "$5" "$6" 640 480 320.5 239.5 156.2 >"$E2E_TMP/blocks.out" 2>&1
    }
    local deadline=$((SECONDS + E2E_WAIT))
    until picture_as_ruled "$@"; do
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "picture check: window ${w}x$h, picture at $2,$3 size $4x$5 factor $6: $(head -c 400 "$E2E_TMP/blocks.out")"
        sleep 0.1
    done
}

# expect_window SETTING GEOMETRY [PX PY PW PH FACTOR]: with SCREEN_SCALE=SETTING the window's
# inside is GEOMETRY ("X Y W H") and, when given, the picture is as check_picture says; a key ends
# the program.
expect_window() {
    local w
    SCREEN_SCALE=$1 start_program "$CUBE"
    w=$(wait_window cube)
    wait_geometry "$w" "$2"
    [ $# -lt 7 ] || check_picture "$w" "$3" "$4" "$5" "$6" "$7"
    press_until_exit q
}

note "1920x1080, no window manager: factor 2, fit, a given factor, a resize"
start_xvfb -screen 0 1920x1080x24
start_program "$CUBE"
w=$(wait_window cube)
wait_geometry "$w" "320 60 1280 960"
! xprop -id "$w" WM_NORMAL_HINTS | grep 'program specified maximum size' >/dev/null || fail "the window is of fixed size"
check_picture "$w" 0 0 1280 960 2
# A wider window: the largest integer factor that fits its height, centred between black bars.
xdotool windowsize "$w" 1500 1000
wait_geometry "$w" "320 60 1500 1000"
check_picture "$w" 110 20 1280 960 2
# Smaller than the page: scaled down with its aspect kept.
xdotool windowsize "$w" 500 500
wait_geometry "$w" "320 60 500 500"
check_picture "$w" 0 62 500 375 0
press_until_exit q

expect_window fit "240 0 1440 1080" 0 0 1440 1080 0
expect_window 1 "640 300 640 480"
expect_window -3 "320 60 1280 960"  # a bad setting is auto
expect_window 17 "320 60 1280 960"

note "320x200: factor 4 (5 would cover 77 % of the desktop); with SCREEN_ASPECT=4:3 shown 4:3"
start_program "$CYCLE"
w=$(wait_window palette_cycle)
wait_geometry "$w" "320 140 1280 800"
press_until_exit q
SCREEN_ASPECT=4:3 start_program "$CYCLE"
w=$(wait_window palette_cycle)
wait_geometry "$w" "320 60 1280 960"
wait_until "the 4:3 picture's rows: $(cat "$E2E_TMP/rows.out" 2>/dev/null)" rows_as_ruled "$w" 200
press_until_exit q
stop_pid "$XVFB_PID"

note "1920x1080, openbox: factor 2 with the frame inside the work area; Alt+Enter fills the screen"
start_xvfb -screen 0 1920x1080x24
start_openbox
start_program "$CUBE"
w=$(wait_window_size cube "1280 960")
check_frame_centred "$w" 1920 1080
check_picture "$w" 0 0 1280 960 2
wait_focus "$w"
xdotool key alt+Return
w=$(wait_window_geometry cube "0 0 1920 1080")
xprop -id "$w" _NET_WM_STATE | grep _NET_WM_STATE_FULLSCREEN >/dev/null || fail "not in the full-screen state"
check_picture "$w" 320 60 1280 960 2
xdotool key alt+Return
w=$(wait_window_size cube "1280 960")
wait_focus "$w"
press_until_exit q
stop_pid "$XVFB_PID"

# 1024x768 under openbox (factor 1, full screen at factor 1 centred on black): fullscreen.sh.
note "1024x768, no window manager: fit fills the screen"
start_xvfb
expect_window fit "0 0 1024 768" 0 0 1024 768 0
echo "PASS"
