#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a bounded time from the corpus kept in
# tests/fuzz/corpus/. Usage: fuzz.sh [seconds-per-target]   (default 60; use hours for long runs)
# New inputs go to a scratch folder; copy interesting ones into the corpus by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j "$(nproc)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for target in build/fuzz/tests/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target"); name=${name#fuzz_}
    mkdir -p "$scratch/$name" "tests/fuzz/corpus/$name"
    echo "fuzzing $name for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -artifact_prefix="$scratch/" -print_final_stats=1 \
            "$scratch/$name" "tests/fuzz/corpus/$name" >"$scratch/$name.log" 2>&1; then
        tail -n 40 "$scratch/$name.log"
        for crash in "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-*; do
            [ -e "$crash" ] && cp "$crash" . && echo "finding kept as ./$(basename "$crash")"
        done
        status=1
    fi
    grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$scratch/$name.log" | tail -n 2 || true
done
exit $status
