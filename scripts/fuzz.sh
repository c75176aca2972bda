#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a bounded time from the corpus kept in
# tests/fuzz/corpus/. Usage: fuzz.sh [seconds-per-target]   (default 60; use hours for long runs)
# As many targets run at once as there are processors; each still gets its full time.
# New inputs go to a scratch folder; copy interesting ones into the corpus by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=$(nproc)
cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j "$jobs"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One target's run: its log and its findings go to a scratch folder of its own.
fuzz_one() {
    local target=$1 name=$2
    mkdir -p "$scratch/$name/new" "tests/fuzz/corpus/$name"
    # An input that runs for two minutes is a hang found, reported at once rather than after
    # libFuzzer's default twenty.
    # Leaks are judged as the AddressSanitizer stage judges them: libpulse's records of the sound
    # thread, which an exit may outrun, are not ours (tests/lsan_suppressions.txt).
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan_suppressions.txt:print_suppressions=0" \
        "$target" -max_total_time="$seconds" -timeout=120 -artifact_prefix="$scratch/$name/" -print_final_stats=1 \
        "$scratch/$name/new" "tests/fuzz/corpus/$name" >"$scratch/$name.log" 2>&1
}

names=()
for target in build/fuzz/tests/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target"); name=${name#fuzz_}
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    echo "fuzzing $name for ${seconds}s"
    (fuzz_one "$target" "$name" && touch "$scratch/$name.ok") &
    names+=("$name")
done
wait || true

status=0
for name in "${names[@]}"; do
    if [ ! -e "$scratch/$name.ok" ]; then
        echo "FAIL: fuzz target $name"
        tail -n 40 "$scratch/$name.log"
        for crash in "$scratch/$name"/crash-* "$scratch/$name"/leak-* "$scratch/$name"/timeout-*; do
            [ -e "$crash" ] && cp "$crash" "./$name-$(basename "$crash")" && echo "finding kept as ./$name-$(basename "$crash")"
        done
        status=1
    fi
    echo "$name: $(grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$scratch/$name.log" | tail -n 2 | tr '\n' ' ')"
done
exit $status
