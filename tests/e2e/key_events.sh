# Key events through real X key events (XTEST, raw key codes): 200 taps of 5 ms give 200 presses
# and 200 releases in order with their scan codes, while the key poll gives its 200 codes; a held
# key's auto-repeats are repeat events; losing the focus releases a held key.
# Usage: key_events.sh CUBE   (the probe key_events_probe is built next to cube, in tests/)
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/key_taps.bash"
PROBE=${E2E_KEY_EVENTS:-$(dirname "$1")/tests/key_events_probe}
[ -x "$PROBE" ] || fail "key-event probe not found at $PROBE"

# X key codes (evdev code + 8) of the tapped keys.
declare -A XCODE=([a]=38 [5]=14 [Left]=113 [KP_Enter]=104 [space]=65 [F1]=67 [slash]=61 [KP_Divide]=106
    [period]=60 [q]=24 [w]=25)

tap_burst() {
    local args=() name
    for name in "$@"; do args+=(keydown "${XCODE[$name]}" sleep 0.005 keyup "${XCODE[$name]}" sleep 0.005); done
    xdotool "${args[@]}"
}

start_xvfb
start_openbox
setxkbmap us
start_program "$PROBE"
window=$(wait_window key_events_probe)
focus_window "$window"
sync_key_events "xdotool key ${XCODE[period]}" "xdotool key ${XCODE[q]}"
run_taps

note "a held key repeats as repeat events, and comes up once"
xset r on
xset r rate 200 50
xdotool keydown "${XCODE[w]}"
wait_output '^E 011 1 1 77$'
xdotool keyup "${XCODE[w]}"
wait_output '^E 011 0 0 0$'

note "losing the focus releases a held key"
xdotool keydown "${XCODE[a]}"
wait_output '^E 01e 1 0 61$'
# Another window takes the focus.
xmessage -geometry +0+0 focus-thief &
started $!
thief=$(wait_window xmessage)
xdotool windowfocus --sync "$thief"
wait_output '^E 01e 0 0 0$'
xdotool keyup "${XCODE[a]}"
echo "PASS"
