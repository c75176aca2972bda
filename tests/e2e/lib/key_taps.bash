# The taps of the key-event scripts: 200 taps of 5 ms, in bursts of ten that the probe
# (tests/key_events_probe) acknowledges before the next, so that the key poll's queue of fifteen
# never overflows, while every tap's press and release must come through as events.
# Sourced after common.bash; the script defines tap_burst, which types its arguments' keys.

# The keys tapped in turn: "name|scan|code" by the probe's hex.
TAP_KEYS=(
    "a|01e|61"
    "5|006|35"
    "Left|14b|4bff"
    "KP_Enter|11c|d"
    "space|039|20"
    "F1|03b|3bff"
    "slash|035|2f"
    "KP_Divide|135|2f"
)
TAPS=200
TAP_BURST=10

# The probe's lines after line TAP_START; the taps start behind the sync key's release.
TAP_START=0
# Types a period with command $1 until its code comes, then q with $2, and waits for q's release
# and its code, which the probe may print in either order.
sync_key_events() {
    wait_output '^ready$'
    local deadline=$((SECONDS + E2E_WAIT)) i
    until grep -qx 'K 2e' "$E2E_TMP/program.out"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "no typed key reached the probe"
        program_alive || fail "the probe ended"
        $1
        for ((i = 0; i < 20; i++)); do grep -qx 'K 2e' "$E2E_TMP/program.out" && break; sleep 0.05; done
    done
    $2
    wait_until "q's release and code did not come" grep -qx 'K 71' "$E2E_TMP/program.out"
    wait_until "q's release did not come" grep -qx 'E 010 0 0 0' "$E2E_TMP/program.out"
    local release code
    release=$(grep -m1 -nx 'E 010 0 0 0' "$E2E_TMP/program.out" | cut -d: -f1)
    code=$(grep -m1 -nx 'K 71' "$E2E_TMP/program.out" | cut -d: -f1)
    TAP_START=$((release > code ? release : code))
    SEEN=$TAP_START
}

tap_lines() { tail -n +$((TAP_START + 1)) "$E2E_TMP/program.out"; }
tap_events_seen() { tap_lines | grep -c '^E .* 0 0 0$' || true; }

# Types every tap by bursts through tap_burst NAME..., then compares the events and codes.
run_taps() {
    local n=0 burst name scan code deadline
    while [ "$n" -lt "$TAPS" ]; do
        burst=()
        for ((i = 0; i < TAP_BURST; i++)); do
            IFS='|' read -r name scan code <<<"${TAP_KEYS[(n + i) % ${#TAP_KEYS[@]}]}"
            burst+=("$name")
        done
        tap_burst "${burst[@]}"
        n=$((n + TAP_BURST))
        deadline=$((SECONDS + E2E_WAIT))
        until [ "$(tap_events_seen)" -ge "$n" ]; do
            [ "$SECONDS" -lt "$deadline" ] || fail "after $n taps only $(tap_events_seen) releases came"
            program_alive || fail "the probe ended"
            sleep 0.02
        done
    done
    local expected_events=$E2E_TMP/expected_events expected_codes=$E2E_TMP/expected_codes
    : >"$expected_events"
    : >"$expected_codes"
    for ((i = 0; i < TAPS; i++)); do
        IFS='|' read -r name scan code <<<"${TAP_KEYS[i % ${#TAP_KEYS[@]}]}"
        printf 'E %s 1 0 %s\nE %s 0 0 0\n' "$scan" "$code" "$scan" >>"$expected_events"
        printf 'K %s\n' "$code" >>"$expected_codes"
    done
    # Both sides complete: the codes of the last burst may follow its last event.
    deadline=$((SECONDS + E2E_WAIT))
    until [ "$(tap_lines | grep -c '^K ' || true)" -ge "$TAPS" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.02; done
    tap_lines | grep '^E ' >"$E2E_TMP/events" || true
    tap_lines | grep '^K ' >"$E2E_TMP/codes" || true
    diff "$expected_events" "$E2E_TMP/events" >"$E2E_TMP/events.diff" ||
        fail "the key events differ from the taps: $(head -n 12 "$E2E_TMP/events.diff" | tr '\n' '|')"
    diff "$expected_codes" "$E2E_TMP/codes" >"$E2E_TMP/codes.diff" ||
        fail "the key codes differ from the taps: $(head -n 12 "$E2E_TMP/codes.diff" | tr '\n' '|')"
    note "$TAPS taps: $((2 * TAPS)) events and $TAPS codes in order"
}
