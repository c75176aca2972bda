# The captured pointer in a native Wayland window under a headless sway (relative pointer and
# pointer constraints): the seat's relative moves reach the program as motion without bounds while
# the pointer stays locked in the window; the program's release lets it go and a new request takes
# it again.
# Usage: wayland_capture.sh CUBE   (capture_probe and virtual_pointer are built next to cube, in tests/)
source "$(dirname "$0")/lib/sway.bash"
PROBE=${E2E_CAPTURE:-$(dirname "$1")/tests/capture_probe}
POINTER=$(dirname "$1")/tests/virtual_pointer
[ -x "$PROBE" ] || fail "capture probe not found at $PROBE"
[ -x "$POINTER" ] || fail "virtual pointer not found at $POINTER"
APP=ScreenWindow_capture_probe

# The virtual pointer moves as a device does when told on its standard input (sway's own cursor
# commands move the cursor without relative motion).
move() { echo "motion $1 $2" >&7; }

start_sway 'for_window [app_id=".*"] floating enable' 'seat * hide_cursor 0'
hold_keyboard
mkfifo "$E2E_TMP/pointer.in"
: >"$E2E_TMP/pointer.out"
"$POINTER" <"$E2E_TMP/pointer.in" >>"$E2E_TMP/pointer.out" 2>&1 &
started $!
exec 7>"$E2E_TMP/pointer.in"
pointer_ready() { grep -q ready "$E2E_TMP/pointer.out"; }
wait_until "no virtual pointer" pointer_ready
start_program "$PROBE"
read -r x y w h _ <<<"$(wait_view "$APP")"
wait_focus "$APP"
sway_cursor set $((x + w / 2)) $((y + h / 2))
wait_output '^captured 1$'

note "fifty moves of 40, -25: motion far beyond the window"
for ((i = 0; i < 50; i++)); do move 40 -25; done
wait_output '^M 2000 -1250$'

note "the program's release lets the pointer go; its request takes it again"
retype_until_output '^captured 0$' wtype r
move 5 5
retype_until_output '^captured 1$' wtype c
move -3 2
wait_output '^M 1997 -1248$'
wtype -k Escape
wait_exit "$E2E_WAIT"
[ "$EXIT_STATUS" = 0 ] || fail "the probe ended with status $EXIT_STATUS"
echo "PASS"
