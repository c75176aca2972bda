#!/usr/bin/env bash
# Measures the running demonstration in a native Wayland window on its own headless sway (pixman
# renderer): CPU time of the program (all its threads) and of sway over a window of time, as a
# floating 640 x 480 window and in full screen. Run as root (sway runs as a test user).
# Usage: measure-wayland.sh [CUBE] [SECONDS]     (defaults: build/default/cube, 10)
set -euo pipefail
cd "$(dirname "$0")/.."
CUBE=$(realpath "${1:-build/default/cube}")
SECONDS_TO_MEASURE=${2:-10}
[ -x "$CUBE" ] || { echo "no executable at $CUBE (build it first)" >&2; exit 1; }
source tests/e2e/lib/sway.bash

tck=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
percent() { awk -v t="$1" -v s="$2" -v hz="$tck" 'BEGIN { printf "%.2f", 100 * t / hz / s }'; }

measure() {
    local p0 s0 t0 p1 s1 t1 elapsed
    p0=$(cpu_ticks "$PROGRAM_PID"); s0=$(cpu_ticks "$SWAY_PID"); t0=$(date +%s.%N)
    sleep "$SECONDS_TO_MEASURE"
    p1=$(cpu_ticks "$PROGRAM_PID"); s1=$(cpu_ticks "$SWAY_PID"); t1=$(date +%s.%N)
    elapsed=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
    echo "program: $(percent $((p1 - p0)) "$elapsed") % of one core; sway: $(percent $((s1 - s0)) "$elapsed") %"
}

start_sway 'for_window [app_id=".*"] floating enable'
hold_keyboard
start_program "$CUBE"
wait_view ScreenWindow_cube >/dev/null
sleep 1  # past start-up
echo "== ${SECONDS_TO_MEASURE} s, floating window 640x480 on a 1024x768 output"
measure
sway_msg '[app_id="ScreenWindow_cube"] fullscreen enable' >/dev/null
sleep 1
echo "== ${SECONDS_TO_MEASURE} s, full screen 1024x768"
measure
sway_msg '[app_id="ScreenWindow_cube"] move scratchpad' >/dev/null
sleep 1
echo "== ${SECONDS_TO_MEASURE} s, hidden (scratchpad: no frame callbacks)"
measure
sway_msg '[app_id="ScreenWindow_cube"] scratchpad show' >/dev/null
sleep 0.5
wtype -k Escape
expect_clean_exit 20
