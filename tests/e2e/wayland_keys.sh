# The key translation driven through a Wayland virtual keyboard (wtype): what the program's key
# poll returns for each case, as hex bytes. wtype uploads a keymap of its own with made-up key
# codes, so layouts (AltGr) are the unit tests' business; a dead key composes through the
# locale's compose table, and a held key repeats at the compositor's rate.
# Usage: wayland_keys.sh CUBE   (the key printer e2e_keys is built next to cube, in tests/)
source "$(dirname "$0")/lib/sway.bash"
KEYS=${E2E_KEYS:-$(dirname "$1")/tests/e2e_keys}
[ -x "$KEYS" ] || fail "key printer not found at $KEYS"

# One case: "name|wtype arguments|expected polled keys as hex".
CASES=(
    "letter|a|61"
    "capital letter|A|41"
    "Ctrl+letter|-M ctrl a -m ctrl|01"
    "Esc|-k Escape|1b"
    "Enter|-k Return|0d"
    "Backspace|-k BackSpace|08"
    "Tab|-k Tab|09"
    "F1|-k F1|ff3b"
    "Shift+F1|-M shift -k F1 -m shift|ff54"
    "Ctrl+F1|-M ctrl -k F1 -m ctrl|ff5e"
    "Alt+F1|-M alt -k F1 -m alt|ff68"
    "F10|-k F10|ff44"
    "F12|-k F12|ff86"
    "Up|-k Up|ff48"
    "Ctrl+Up|-M ctrl -k Up -m ctrl|ff8d"
    "Alt+Up|-M alt -k Up -m alt|ff98"
    "Home|-k Home|ff47"
    "Delete|-k Delete|ff53"
    "Alt+A|-M alt a -m alt|ff1e"
    "Alt+1|-M alt 1 -m alt|ff78"
    "Alt+Backspace|-M alt -k BackSpace -m alt|ffe0"
    "Shift+Tab|-M shift -k Tab -m shift|ff0f 09"
    "Shift alone|-k Shift_L|"
    "Alt+Enter, switching forbidden|-M alt -k Return -m alt|"
    "Alt+F4|-M alt -k F4 -m alt|ff6b"
    "dead acute, then e|-k dead_acute e|82"
    "typed e acute|é|82"
)

start_sway 'for_window [app_id=".*"] floating enable'
hold_keyboard
start_program "$KEYS"
wait_view ScreenWindow_e2e_keys >/dev/null
wait_focus ScreenWindow_e2e_keys
sync_key_printer "wtype ." "wtype q"
for c in "${CASES[@]}"; do
    IFS='|' read -r name args expected <<<"$c"
    # shellcheck disable=SC2086
    wtype $args
    wtype .
done
note "held key: one code per auto-repeat"
wtype -P a -s 1000 -p a
wtype .
finish_key_printer $((${#CASES[@]} + 1))
failures=0
compare_key_cases "" "${CASES[@]}"
held=${KEY_CHUNKS[${#CASES[@]}]-}
repeats=$(tr ' ' '\n' <<<"$held" | grep -cx 61 || true)
[ "$repeats" -ge 3 ] || { echo "FAIL held key queued 'a' $repeats times ('$held')" >&2; failures=$((failures + 1)); }
[ "$(tr ' ' '\n' <<<"$held" | grep -v '^$' | grep -vcx 61)" = 0 ] ||
    { echo "FAIL held key queued other codes ('$held')" >&2; failures=$((failures + 1)); }
[ "$failures" = 0 ] || fail "$failures key cases failed"
echo "PASS"
