#!/usr/bin/env bash
# What a still screen costs: bench/programs/still_screen.cpp shows one picture and waits for a
# key; the CPU of the program (all its threads) and of the X server are measured over a window of
# time on an Xvfb of their own, several times. A still picture should cost next to nothing.
# Usage: measure-still.sh [ROUNDS] [SECONDS] [BUILD]   (defaults: 3, 20, build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${1:-3}
SECONDS_TO_MEASURE=${2:-20}
BUILD=$(realpath "${3:-build/default}")
STILL=$BUILD/bench/still_screen
[ -x "$STILL" ] || { echo "no executable at $STILL (build the default preset first)" >&2; exit 1; }
source tests/e2e/lib/common.bash

tck=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
percent() { awk -v t="$1" -v s="$2" -v hz="$tck" 'BEGIN { printf "%.3f", 100 * t / hz / s }'; }

start_xvfb
echo "Xvfb 1024x768x24 on $DISPLAY, no window manager; load average $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq "$ROUNDS"); do
    start_program "$STILL"
    w=$(wait_window still_screen)
    sleep 1  # past start-up
    p0=$(cpu_ticks "$PROGRAM_PID"); x0=$(cpu_ticks "$XVFB_PID"); t0=$(date +%s.%N)
    sleep "$SECONDS_TO_MEASURE"
    p1=$(cpu_ticks "$PROGRAM_PID"); x1=$(cpu_ticks "$XVFB_PID"); t1=$(date +%s.%N)
    elapsed=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
    echo "round $round: program $(percent $((p1 - p0)) "$elapsed") %, X server $(percent $((x1 - x0)) "$elapsed") % of one core" \
        "($((p1 - p0)) and $((x1 - x0)) ticks of 1/$tck s in $elapsed s; goal at most 0.1 % each)"
    "$PY" tests/e2e/lib/xclient.py close "$w"
    expect_clean_exit 20
done
