#!/usr/bin/env bash
# Measures the running demonstration on its own Xvfb: CPU time of the program (all its threads)
# and of the X server over a window of time, then, in a separate window, the frames shown per
# second as the X server sees them (DAMAGE notifications on the program's window, counted by a
# small python3-xlib client, so the counting costs nothing inside the program).
# Usage: measure-x11.sh [CUBE] [SECONDS]     (defaults: build/default/cube, 10)
# XVFB_SCREEN sets the screen (default 1024x768x24); SCREEN_SCALE reaches the program, e.g.
#   XVFB_SCREEN=1920x1080x24 SCREEN_SCALE=2 scripts/measure-x11.sh
set -euo pipefail
cd "$(dirname "$0")/.."
CUBE=$(realpath "${1:-build/default/cube}")
SECONDS_TO_MEASURE=${2:-10}
[ -x "$CUBE" ] || { echo "no executable at $CUBE (build it first)" >&2; exit 1; }
source tests/e2e/lib/common.bash

tck=$(getconf CLK_TCK)
# utime + stime of a process (all threads), in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# The same per thread: "tid name ticks".
thread_ticks() {
    local t
    for t in /proc/"$1"/task/*; do
        awk -v tid="${t##*/}" '{ sub(/^[0-9]+ \(/, ""); n = $0; sub(/\).*/, "", n); sub(/^[^)]*\) /, "");
            print tid, n, $12 + $13 }' "$t/stat"
    done
}
percent() { awk -v t="$1" -v s="$2" -v hz="$tck" 'BEGIN { printf "%.2f", 100 * t / hz / s }'; }

start_xvfb ${XVFB_SCREEN:+-screen 0 "$XVFB_SCREEN"}
start_program "$CUBE"
w=$(wait_window cube)
sleep 1  # past start-up

echo "== CPU over ${SECONDS_TO_MEASURE} s (Xvfb ${XVFB_SCREEN:-1024x768x24}, SCREEN_SCALE=${SCREEN_SCALE:-auto}, no window manager)"
threads_before=$(thread_ticks "$PROGRAM_PID")
p0=$(cpu_ticks "$PROGRAM_PID")
x0=$(cpu_ticks "$XVFB_PID")
t0=$(date +%s.%N)
sleep "$SECONDS_TO_MEASURE"
p1=$(cpu_ticks "$PROGRAM_PID")
x1=$(cpu_ticks "$XVFB_PID")
t1=$(date +%s.%N)
threads_after=$(thread_ticks "$PROGRAM_PID")
elapsed=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
echo "program:  $(percent $((p1 - p0)) "$elapsed") % of one core ($((p1 - p0)) ticks of 1/$tck s in $elapsed s)"
join <(sort <<<"$threads_before") <(sort <<<"$threads_after") |
    while read -r tid name before _ after; do
        echo "  thread $tid ($name): $(percent $((after - before)) "$elapsed") %"
    done
echo "X server: $(percent $((x1 - x0)) "$elapsed") % of one core"

echo "== frames shown over ${SECONDS_TO_MEASURE} s (separate window; the counter loads the X server)"
frames=$("$PY" tests/e2e/lib/xclient.py count-frames "$w" "$SECONDS_TO_MEASURE")
echo "frames:   $frames, $(awk -v f="$frames" -v s="$SECONDS_TO_MEASURE" 'BEGIN { printf "%.1f", f / s }') per second"

xdotool key q
expect_clean_exit 20
