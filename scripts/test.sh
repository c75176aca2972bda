#!/usr/bin/env bash
# Installs what is needed, builds every configuration and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
jobs=$(nproc)

section() { printf '\n==== %s ====\n' "$*"; }

section "default build: unit and end-to-end tests"
cmake --preset default >/dev/null
cmake --build build/default -j "$jobs"
ctest --preset default -j "$jobs"

section "AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build build/asan -j "$jobs"
ctest --preset asan -j "$jobs"

section "ThreadSanitizer: unit and end-to-end tests"
cmake --preset tsan >/dev/null
cmake --build build/tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

section "fuzzing: each target for a bounded time from the kept corpus"
bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"

if [ -f tests/wine/run.sh ]; then
    section "Windows build under Wine"
    bash tests/wine/run.sh
fi

section "benchmarks (figures only, no pass/fail)"
for b in build/default/bench/bench_*; do
    [ -x "$b" ] && "$b" --benchmark_min_time=0.05 --benchmark_color=false 2>/dev/null | tail -n +4 || true
done
echo "all test stages passed"
