# Key events through a Wayland virtual keyboard (wtype): 200 taps of 5 ms give 200 presses and 200
# releases in order with their scan codes, while the key poll gives its 200 codes; a held key's
# repeats, made on this side at the compositor's rate, are repeat events.
# Usage: wayland_key_events.sh CUBE   (the probe key_events_probe is built next to cube, in tests/)
source "$(dirname "$0")/lib/sway.bash"
source "$(dirname "$0")/lib/key_taps.bash"
PROBE=${E2E_KEY_EVENTS:-$(dirname "$1")/tests/key_events_probe}
[ -x "$PROBE" ] || fail "key-event probe not found at $PROBE"

tap_burst() {
    local args=() name
    for name in "$@"; do args+=(-P "$name" -s 5 -p "$name" -s 5); done
    wtype "${args[@]}"
}

start_sway 'for_window [app_id=".*"] floating enable'
hold_keyboard
start_program "$PROBE"
wait_view ScreenWindow_key_events_probe >/dev/null
wait_focus ScreenWindow_key_events_probe
sync_key_events "wtype ." "wtype q"
run_taps

note "a held key repeats as repeat events, and comes up once"
wtype -P w -s 1500 -p w
wait_output '^E 011 1 1 77$'
wait_output '^E 011 0 0 0$'

note "losing the focus releases a held key"
wtype -P a -s 600000 &
holder=$!
started $holder
wait_output '^E 01e 1 0 61$'
# A second window takes the focus while the key is still held down.
PROGRAM_PID_KEPT=$PROGRAM_PID
"$PROBE" >"$E2E_TMP/thief.out" 2>&1 &
started $!
wait_output '^E 01e 0 0 0$'
kill -0 "$holder" 2>/dev/null || fail "the key came up only because its typist ended"
PROGRAM_PID=$PROGRAM_PID_KEPT
echo "PASS"
