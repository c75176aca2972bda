#!/usr/bin/env bash
# Installs what is needed, builds every configuration and runs every test.
# Usage: test.sh            the whole test command, as CI runs it
#        test.sh --quick    the default build's unit and end-to-end tests only: no package
#                           installation, no sanitizer, fuzz, Windows or benchmark stages
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
[ "${1:-}" = --quick ] && quick=1
jobs=$(nproc)

started=$SECONDS
stage_started=$SECONDS
stage_name=
stage_times=()
# Closes the running stage's clock and opens the next one's.
section() {
    [ -z "$stage_name" ] || stage_times+=("$(printf '%5d s  %s' $((SECONDS - stage_started)) "$stage_name")")
    stage_name=$*
    stage_started=$SECONDS
    [ -z "$stage_name" ] || printf '\n==== %s ====\n' "$stage_name"
}
summary() {
    section ""
    printf '\nstage times:\n'
    printf '  %s\n' "${stage_times[@]}"
    printf '  %5d s  in all\n' $((SECONDS - started))
}

if [ "$quick" = 0 ]; then
    section "packages"
    bash scripts/install-deps.sh test
fi

section "default build: unit and end-to-end tests"
cmake --preset default >/dev/null
cmake --build build/default -j "$jobs"
if [ "$quick" = 1 ]; then
    ctest --preset default -j "$jobs" -LE 'consumer|packages'
    summary
    echo "quick test stages passed"
    exit 0
fi
ctest --preset default -j "$jobs"

# The SDL2 back end beside the native rows (the end-to-end scripts through SDL's x11, wayland and
# offscreen drivers), then alone, as a macOS build has it.
section "SDL: the SDL2 back end beside the native rows, and alone"
for preset in sdl sdl-only; do
    cmake --preset "$preset" >/dev/null
    cmake --build "build/$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs" -L 'unit|sdl'
done

# Only the pages the checks drive; they compare the canvas with frames of the default build.
section "web: the browser pages under headless Chromium"
bash tests/web/run.sh build/default

section "AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build build/asan -j "$jobs"
ctest --preset asan -j "$jobs"

section "ThreadSanitizer: unit and end-to-end tests"
cmake --preset tsan >/dev/null
cmake --build build/tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

# The fuzzers run for a fixed time whatever the load; the Windows stage spends much of its time
# waiting for Wine. Side by side they take little more than the longer of the two.
section "fuzzing (each target for a bounded time) beside the Windows build under Wine"
fuzz_log=$(mktemp)
bash scripts/fuzz.sh "${FUZZ_SECONDS:-30}" >"$fuzz_log" 2>&1 &
fuzz_pid=$!
wine_status=0
bash tests/wine/run.sh || wine_status=$?
fuzz_status=0
wait "$fuzz_pid" || fuzz_status=$?
printf '\n---- fuzzing ----\n'
cat "$fuzz_log"
rm -f "$fuzz_log"
[ "$wine_status" = 0 ] || { echo "FAIL: the Windows stage (status $wine_status)"; exit 1; }
[ "$fuzz_status" = 0 ] || { echo "FAIL: fuzzing (status $fuzz_status)"; exit 1; }

section "benchmarks (figures only, no pass/fail)"
for b in build/default/bench/bench_*; do
    [ -x "$b" ] && "$b" --benchmark_min_time=0.05 --benchmark_color=false 2>/dev/null | tail -n +4 || true
done
# From a sound call to the output, beside SDL2's audio queue, through a PulseAudio server of its own.
[ -x build/default/bench/sound_latency ] && bash scripts/measure-sound.sh build/default --latency || true
summary
echo "all test stages passed"
