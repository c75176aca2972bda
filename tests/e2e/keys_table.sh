# The key translation driven through real X key events (XTEST, raw key codes so that xdotool
# adds no modifiers of its own): what the program's key poll returns for each case, as hex bytes,
# in the us layout, the de layout (AltGr) and us intl (a dead key).
# Usage: keys_table.sh CUBE   (the key printer e2e_keys is built next to cube, in tests/)
source "$(dirname "$0")/lib/common.bash"
KEYS=${E2E_KEYS:-$(dirname "$1")/tests/e2e_keys}
[ -x "$KEYS" ] || fail "key printer not found at $KEYS"

# X key codes (evdev code + 8) of the pc105 keyboard. xdotool reads a single digit as a keysym,
# so Esc (key code 9) goes by its name.
SHIFT=50 CTRL=37 ALT=64 ALTGR=108 CAPS=66 NUMLOCK=77 SCROLL=78 MENU=135 SUPER=133
ESC=Escape K1=10 K2=11 K7=16 K8=17 MINUS=20 EQUAL=21 BACKSPACE=22 TAB=23 Q=24 E=26 RETURN=36 A=38
APOSTROPHE=48 BACKSLASH=51 Y=29 SPACE=65 PERIOD=60
F1=67 F4=70 F10=76 F11=95 F12=96
KP8=80 KP5=84 KP_PERIOD=91 KP_ENTER=104 KP_DIVIDE=106
HOME_KEY=110 UP=111 PRIOR=112 LEFT=113 RIGHT=114 END=115 DOWN=116 NEXT=117 INSERT=118 DELETE=119

# One case: "name|keys|expected". keys are chords separated by spaces, a chord is key codes joined
# by '+' (modifiers first, pressed in order and released in reverse); expected is the polled keys
# as hex, separated by spaces, empty for none.
US_CASES=(
    "letter|$A|61"
    "Shift+letter|$SHIFT+$A|41"
    "Ctrl+letter|$CTRL+$A|01"
    "Esc|$ESC|1b"
    "Enter|$RETURN|0d"
    "keypad Enter|$KP_ENTER|0d"
    "Backspace|$BACKSPACE|08"
    "Tab|$TAB|09"
    "Space|$SPACE|20"
    "keypad slash|$KP_DIVIDE|2f"
    "F1|$F1|ff3b"
    "Shift+F1|$SHIFT+$F1|ff54"
    "Ctrl+F1|$CTRL+$F1|ff5e"
    "Alt+F1|$ALT+$F1|ff68"
    "F10|$F10|ff44"
    "F11|$F11|ff85"
    "F12|$F12|ff86"
    "Up|$UP|ff48"
    "Shift+Up|$SHIFT+$UP|ff48"
    "Ctrl+Up|$CTRL+$UP|ff8d"
    "Alt+Up|$ALT+$UP|ff98"
    "Home|$HOME_KEY|ff47"
    "Page Up|$PRIOR|ff49"
    "Left|$LEFT|ff4b"
    "Right|$RIGHT|ff4d"
    "End|$END|ff4f"
    "Down|$DOWN|ff50"
    "Page Down|$NEXT|ff51"
    "Insert|$INSERT|ff52"
    "Delete|$DELETE|ff53"
    "keypad 8, Num Lock off|$KP8|ff48"
    "Ctrl+keypad 8|$CTRL+$KP8|ff8d"
    "keypad 5, Num Lock off|$KP5|ff4c"
    "keypad period, Num Lock off|$KP_PERIOD|ff53"
    "keypad 8, Num Lock on|$NUMLOCK $KP8 $NUMLOCK|38"
    "Alt+A|$ALT+$A|ff1e"
    "Alt+1|$ALT+$K1|ff78"
    "Alt+7|$ALT+$K7|ff7e"
    "Alt+minus|$ALT+$MINUS|ff82"
    "Alt+8|$ALT+$K8|ff7f"
    "Alt+equals|$ALT+$EQUAL|ff83"
    "Alt+Backspace|$ALT+$BACKSPACE|ffe0"
    "Alt+Esc|$ALT+$ESC|ff01"
    "Alt+backslash|$ALT+$BACKSLASH|"
    "Alt+Space|$ALT+$SPACE|"
    "Shift+Tab|$SHIFT+$TAB|ff0f 09"
    "Shift alone|$SHIFT|"
    "Ctrl alone|$CTRL|"
    "Alt alone|$ALT|"
    "Caps Lock alone|$CAPS $CAPS|"
    "Num Lock alone|$NUMLOCK $NUMLOCK|"
    "Scroll Lock alone|$SCROLL|"
    "Menu key|$MENU|"
    "Super key|$SUPER|"
    "Alt+Enter, switching forbidden|$ALT+$RETURN|"
    "Alt+F4|$ALT+$F4|ff6b"
)
DE_CASES=(
    "AltGr+q|$ALTGR+$Q|40"
    "AltGr+7|$ALTGR+$K7|7b"
    "z on the y key|$Y|7a"
    "Alt+z takes the key's own letter|$ALT+$Y|ff15"
    "Ctrl+letter|$CTRL+$A|01"
)
INTL_CASES=(
    "dead acute, then e|$APOSTROPHE $E|82"
    "dead acute, then Space: the accent itself|$APOSTROPHE $SPACE|27"
)

type_chord() {
    local -a keys
    IFS=+ read -r -a keys <<<"$1"
    local -a args=()
    local i
    for ((i = 0; i < ${#keys[@]} - 1; i++)); do args+=(keydown "${keys[i]}"); done
    args+=(key "${keys[${#keys[@]} - 1]}")
    for ((i = ${#keys[@]} - 2; i >= 0; i--)); do args+=(keyup "${keys[i]}"); done
    xdotool "${args[@]}"
}

failures=0

# Runs the key printer under a layout and types every case, each followed by a period as a
# separator, then compares what was polled between the separators.
run_cases() {
    local layout=$1
    shift
    note "layout: $layout"
    # shellcheck disable=SC2086
    setxkbmap $layout
    start_program "$KEYS"
    wait_window e2e_keys >/dev/null
    sync_key_printer "type_chord $PERIOD" "type_chord $Q"
    local c name keys expected chord
    for c in "$@"; do
        IFS='|' read -r name keys expected <<<"$c"
        for chord in $keys; do type_chord "$chord"; done
        type_chord "$PERIOD"
    done
    finish_key_printer $#
    compare_key_cases "[$layout] " "$@"
}

start_xvfb
run_cases "us" "${US_CASES[@]}"
run_cases "de" "${DE_CASES[@]}"
run_cases "us -variant intl" "${INTL_CASES[@]}"

note "held key: one code per auto-repeat"
setxkbmap us
xset r on
xset r rate 200 50
start_program "$KEYS"
wait_window e2e_keys >/dev/null
sync_key_printer "type_chord $PERIOD" "type_chord $Q"
# Held for a second, the time a user holds a key: the repeats at 50 a second come after 200 ms.
xdotool keydown "$A"
sleep 1
xdotool keyup "$A"
type_chord "$PERIOD"
finish_key_printer 1
held=$(tail -n +$((KEY_START + 1)) "$E2E_TMP/program.out" | grep -vx 2e || true)
repeats=$(grep -cx 61 <<<"$held" || true)
[ "$repeats" -ge 3 ] || { echo "FAIL held key queued 'a' $repeats times" >&2; failures=$((failures + 1)); }
[ "$(grep -vcx -e 61 -e '' <<<"$held")" = 0 ] ||
    { echo "FAIL held key queued other codes" >&2; failures=$((failures + 1)); }

[ "$failures" = 0 ] || fail "$failures key cases failed"
echo "PASS"
