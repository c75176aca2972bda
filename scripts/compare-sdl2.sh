#!/usr/bin/env bash
# Whole-program comparison with SDL2: the demonstration and bench/programs/sdl2_cube.cpp (the same
# frames, shown the cheapest way an SDL2 program can) run one after the other on one Xvfb,
# interleaved over several rounds. For each run: CPU of the program (all its threads) and of the X
# server over a window of time, then, in a separate window, the frames shown per second as the X
# server sees them (DAMAGE notifications, counted by a small python3-xlib client), and the peak
# resident memory of the program. A third program, bench/programs/one_pixel.cpp, changes one pixel a
# frame at the same pace: the floor, what presenting a frame costs whatever is drawn. Prints every
# run, the medians and the ratios demo / SDL2 and floor / SDL2.
# Usage: compare-sdl2.sh [ROUNDS] [SECONDS] [BUILD]   (defaults: 5, 8, build/default; the build
# needs the benchmarks, PSCREEN_BUILD_BENCH=ON as in the default preset)
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${1:-5}
SECONDS_TO_MEASURE=${2:-8}
BUILD=$(realpath "${3:-build/default}")
source tests/e2e/lib/common.bash
source scripts/compare_common.bash

start_xvfb
echo "Xvfb 1024x768x24 on $DISPLAY, no window manager; ${ROUNDS} rounds of ${SECONDS_TO_MEASURE} s per measurement"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
RESULTS=$E2E_TMP/results
: >"$RESULTS"

# One run: "name program% xserver% fps peak_kib" appended to the results.
measure() {
    local name=$1 exe=$2 title=$3 w p0 x0 t0 p1 x1 t1 frames fps rss
    start_program env SDL_VIDEODRIVER=x11 "$exe"
    w=$(wait_window "$title")
    sleep 1  # past start-up
    p0=$(cpu_ns "$PROGRAM_PID"); x0=$(cpu_ns "$XVFB_PID"); t0=$(date +%s.%N)
    sleep "$SECONDS_TO_MEASURE"
    p1=$(cpu_ns "$PROGRAM_PID"); x1=$(cpu_ns "$XVFB_PID"); t1=$(date +%s.%N)
    frames=$("$PY" tests/e2e/lib/xclient.py count-frames "$w" "$SECONDS_TO_MEASURE")
    rss=$(peak_rss_kib "$PROGRAM_PID")
    "$PY" tests/e2e/lib/xclient.py close "$w"
    wait_exit 20
    [ "$EXIT_STATUS" = 0 ] || fail "$name ended with status $EXIT_STATUS"
    fps=$(awk -v f="$frames" -v s="$SECONDS_TO_MEASURE" 'BEGIN { print f / s }')
    record_run "X server" "$name" $((p1 - p0)) $((x1 - x0)) "$t0" "$t1" "$fps" "$rss"
}

run_rounds "$ROUNDS"
"$PY" scripts/compare_summary.py "$RESULTS" "X server" - 0.50
