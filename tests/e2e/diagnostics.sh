# What SCREEN_DIAGNOSTICS=1 tells of an open with the real back ends: the display's refresh rate
# that X11 and OpenGL find through RandR and Wayland through the output's current mode (the rate
# retrace waits follow); without a display each distinct attempt once, "DISPLAY is not set", and no
# OpenGL row for a program that does not draw through OpenGL.
# Usage: diagnostics.sh CUBE   (gl_cube is built next to cube)
source "$(dirname "$0")/lib/sway.bash"
CUBE=$1
GL_CUBE=$(dirname "$CUBE")/gl_cube
[ -x "$GL_CUBE" ] || fail "gl_cube not found at $GL_CUBE"

stderr_has() { grep -qE "$1" "$E2E_TMP/program.err"; }
# Waits until the program's standard error has a line matching $1.
wait_stderr() { wait_until "no line '$1' on stderr" stderr_has "$1"; }
stop_program() { stop_pid "$PROGRAM_PID"; }

start_xvfb
# A 1024x768 mode at 75.03 Hz: Xvfb's own mode has no timing, so RandR tells no rate for it.
xrandr --newmode 1024x768_75 78.75 1024 1040 1136 1312 768 769 772 800 +hsync +vsync
xrandr --addmode screen 1024x768_75
xrandr --output screen --mode 1024x768_75

note "X11 and OpenGL find the display's 75 Hz"
SCREEN_DRIVER=x11 SCREEN_DIAGNOSTICS=1 start_program "$CUBE"
wait_stderr '^screen: X11 \(window 640x480, depth 8, refresh 0\): started, display refresh 75 Hz$'
stop_program
LP_NUM_THREADS=0 SCREEN_DIAGNOSTICS=1 start_program "$GL_CUBE"
wait_stderr '^screen: OpenGL \(window 640x480, depth [0-9]+, refresh 0\): started, display refresh 75 Hz$'
stop_program

note "without a display: each attempt once, DISPLAY not set, no OpenGL row"
start_program env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$E2E_TMP/no-runtime" SCREEN_DIAGNOSTICS=1 "$CUBE"
wait_stderr '^screen: no back end could show the screen'
stop_program
err=$E2E_TMP/program.err
[ -z "$(sort "$err" | uniq -d)" ] || fail "lines told twice: $(sort "$err" | uniq -d | head -n 3)"
grep -q '^screen: X11 (window 640x480, depth 8, refresh 0): DISPLAY is not set$' "$err" ||
    fail "no 'DISPLAY is not set' line: $(head -c 600 "$err")"
! grep -q 'OpenGL' "$err" || fail "the OpenGL row was told: $(grep OpenGL "$err" | head -n 2)"
grep -q "^screen: no back end could show the screen: X11: DISPLAY is not set; Wayland: " "$err" ||
    fail "failure text: $(tail -n 1 "$err")"

note "Wayland finds the output's 75 Hz"
start_sway 'output HEADLESS-1 mode 1024x768@75Hz'
SCREEN_DIAGNOSTICS=1 start_program "$CUBE"
wait_stderr '^screen: Wayland \(window 640x480, depth 8, refresh 0\): started, display refresh 75 Hz$'
stop_program
kill_sway
echo "PASS"
