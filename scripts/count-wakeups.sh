#!/usr/bin/env bash
# Wake-ups and system calls per presented frame: the demonstration and the SDL2 peer
# (bench/programs/sdl2_cube.cpp) on one Xvfb, then the still screen (bench/programs/still_screen.cpp)
# per second. For each: the context switches of every thread of the program and of the X server
# over a window of time (from /proc, voluntary + involuntary), the frames the X server saw in the
# same window (DAMAGE notifications), then, in a second window, the program's system calls under
# `strace -c -f` (which slows it; the calls per frame are what counts).
# Usage: count-wakeups.sh [SECONDS] [BUILD]   (defaults: 8, build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_MEASURE=${1:-8}
BUILD=$(realpath "${2:-build/default}")
source tests/e2e/lib/common.bash
command -v strace >/dev/null || { echo "count-wakeups.sh needs strace" >&2; exit 1; }

# "name switches" for every thread of a process.
thread_switches() {
    local t
    for t in /proc/"$1"/task/*; do
        awk -v n="$(cat "$t/comm" 2>/dev/null)" -v id="${t##*/}" \
            '/ctxt_switches/ { s += $2 } END { printf "%s/%s %d\n", n, id, s }' "$t/status" 2>/dev/null || true
    done
}

# Prints, per thread, the switches between two snapshots divided by per (frames or seconds).
switch_rates() {
    local before=$1 after=$2 per=$3 unit=$4
    awk -v per="$per" -v unit="$unit" 'NR == FNR { b[$1] = $2; next }
        { printf "    %-24s %8d switches  %7.2f per %s\n", $1, $2 - b[$1], ($2 - b[$1]) / (per ? per : 1), unit }' \
        "$before" "$after"
}

# Runs a program, measures it; unit "frame" counts frames, "second" divides by the seconds.
measure() {
    local name=$1 exe=$2 title=$3 unit=$4 w frames per pids
    start_program env SDL_VIDEODRIVER=x11 "$exe"
    w=$(wait_window "$title")
    sleep 1  # past start-up
    thread_switches "$PROGRAM_PID" >"$E2E_TMP/p0"; thread_switches "$XVFB_PID" >"$E2E_TMP/x0"
    frames=$("$PY" tests/e2e/lib/xclient.py count-frames "$w" "$SECONDS_TO_MEASURE")
    thread_switches "$PROGRAM_PID" >"$E2E_TMP/p1"; thread_switches "$XVFB_PID" >"$E2E_TMP/x1"
    per=$([ "$unit" = frame ] && echo "$frames" || echo "$SECONDS_TO_MEASURE")
    echo "$name: $frames frames in $SECONDS_TO_MEASURE s"
    echo "  program threads:"; switch_rates "$E2E_TMP/p0" "$E2E_TMP/p1" "$per" "$unit"
    echo "  X server:"; switch_rates "$E2E_TMP/x0" "$E2E_TMP/x1" "$per" "$unit"
    pids=$(ls /proc/"$PROGRAM_PID"/task | sed 's/^/-p /' | tr '\n' ' ')
    # shellcheck disable=SC2086
    timeout -s INT "$SECONDS_TO_MEASURE" strace -c -f -o "$E2E_TMP/strace" $pids 2>/dev/null &
    local strace_pid=$!
    frames=$("$PY" tests/e2e/lib/xclient.py count-frames "$w" "$SECONDS_TO_MEASURE")
    wait "$strace_pid" || true
    per=$([ "$unit" = frame ] && echo "$frames" || echo "$SECONDS_TO_MEASURE")
    echo "  system calls under strace ($frames frames in $SECONDS_TO_MEASURE s), per $unit:"
    awk -v per="$per" -v unit="$unit" '$1 ~ /^[0-9.]+$/ && NF >= 5 { name = $NF; calls = $4;
            if (calls ~ /^[0-9]+$/) printf "    %-20s %8d  %7.2f\n", name, calls, calls / (per ? per : 1) }' "$E2E_TMP/strace"
    "$PY" tests/e2e/lib/xclient.py close "$w"
    wait_exit 20
}

start_xvfb
echo "Xvfb 1024x768x24 on $DISPLAY; load average $(cut -d' ' -f1-3 /proc/loadavg)"
measure demo "$BUILD/cube" cube frame
measure sdl2 "$BUILD/bench/sdl2_cube" sdl2_cube frame
measure still "$BUILD/bench/still_screen" still_screen second
