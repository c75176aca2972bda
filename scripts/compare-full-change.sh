#!/usr/bin/env bash
# Whole-program comparison of frames that change most of the screen: pscreen
# (bench/programs/pscreen_full_change.cpp), the cheapest SDL2 program doing the same
# (sdl2_full_change.cpp) and the floor (floor_full_change.cpp: one conversion into a shared image
# and the server's copy), on one Xvfb of 2560 x 1440, interleaved over several rounds. Workloads:
# plasma and fire at 320 x 200 x 8 shown at 3, palette rotation at 640 x 480 x 8, a
# 1920 x 1080 x 32 page redrawn whole; each paced at the rates of PACES (frames a second, 0 for
# unpaced). For each run: CPU of the program and of the X server over a window of time, then in a
# separate window the frames the server showed (DAMAGE notifications of a watching client), the
# frames the program completed in all its time (its own count) and so those never shown, and the
# peak resident memory. Prints every run, then per workload and pace the medians and the ratios
# pscreen / SDL2 and pscreen / floor.
# Usage: compare-full-change.sh [--latency] [ROUNDS] [SECONDS] [BUILD]   (defaults: 3, 5,
# build/default; WORKLOADS and PACES choose, default "plasma fire palette hd32" and "60 0", with
# --latency "60")
#
# --latency: instead of CPU and counts, the time from a frame's hand-over to the X server having it.
# Each program (FULL_CHANGE_TIMES, bench/programs/full_change.h) stamps every frame on
# CLOCK_MONOTONIC just before its flip (pscreen: the page flip; palette: screen_palette_set_range),
# SDL_UpdateWindowSurface or XShmPutImage, and tags it in pixel (0, 0). A watching client
# (scripts/x11_frame_watch.py) gets a DAMAGE notification at each change of the window, reads the
# pixel at once and so learns which frame the server has; scripts/frame_latency.py pairs them (a
# frame's first appearance only) and reports median, p90 and p99 per program and workload of:
# "seen", when the watcher received the notification (microseconds; later than the server by
# its delivery, 0.25-0.5 ms on this machine), and "server", the notification's X server time
# stamp (Xvfb: CLOCK_MONOTONIC in milliseconds, truncated, so up to 1 ms early; checked against
# the watcher's clock: the stamps are fresh on the Present path too). The truth lies between. For
# pscreen also "present": screen_frame_stats' last_present_us for the frame (the program looks
# at the counts every 250 us while it waits) less its hand-over. Paced runs only: unpaced, most
# frames are replaced before the server could have them and the log keeps the first 4 million.
set -euo pipefail
cd "$(dirname "$0")/.."
LATENCY=
if [ "${1:-}" = --latency ]; then
    LATENCY=1
    shift
fi
ROUNDS=${1:-3}
SECONDS_TO_MEASURE=${2:-5}
BUILD=$(realpath "${3:-build/default}")
WORKLOADS=${WORKLOADS:-plasma fire palette hd32}
PACES=${PACES:-60 0}
[ -z "$LATENCY" ] || PACES=${PACES_LATENCY:-60}
source tests/e2e/lib/common.bash
for p in pscreen sdl2 floor; do
    [ -x "$BUILD/bench/${p}_full_change" ] || { echo "no $BUILD/bench/${p}_full_change (build the default preset)" >&2; exit 1; }
done
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
peak_rss_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

start_xvfb -screen 0 2560x1440x24
echo "Xvfb 2560x1440x24 on $DISPLAY, no window manager; $ROUNDS rounds of $SECONDS_TO_MEASURE s per measurement"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
RESULTS=$E2E_TMP/results
: >"$RESULTS"
SAMPLES=$E2E_TMP/latency
: >"$SAMPLES"

# One latency run: the samples of scripts/frame_latency.py, prefixed "workload pace name", appended
# to SAMPLES; a line of medians shown.
measure_latency() {
    local workload=$1 pace=$2 name=$3 scale=1 w
    case $workload in plasma | fire) scale=3 ;; esac
    [ "$pace" != 0 ] || fail "--latency measures paced runs only"
    start_program env FULL_CHANGE_TIMES="$E2E_TMP/times" SDL_VIDEODRIVER=x11 SCREEN_SCALE=$scale \
        "$BUILD/bench/${name}_full_change" "$workload" "$pace"
    w=$(wait_window full_change)
    sleep 1  # past start-up
    "$PY" scripts/x11_frame_watch.py "$w" "$SECONDS_TO_MEASURE" >"$E2E_TMP/watch"
    "$PY" tests/e2e/lib/xclient.py close "$w"
    wait_exit 20
    [ "$EXIT_STATUS" = 0 ] || fail "$name ended with status $EXIT_STATUS"
    "$PY" scripts/frame_latency.py sample "$workload" "$E2E_TMP/watch" "$E2E_TMP/times" |
        awk -v p="$workload $pace $name" '{ print p, $0 }' >"$E2E_TMP/run"
    cat "$E2E_TMP/run" >>"$SAMPLES"
    "$PY" scripts/frame_latency.py summary "$E2E_TMP/run" | tail -n 1 | sed 's/^/ /'
}

# One run: "workload pace name program% server% completed/s shown/s peak_kib" appended to RESULTS.
measure() {
    local workload=$1 pace=$2 name=$3 scale=1 w p0 x0 t0 p1 x1 t1 frames rss completed seconds
    case $workload in plasma | fire) scale=3 ;; esac
    start_program env SDL_VIDEODRIVER=x11 SCREEN_SCALE=$scale "$BUILD/bench/${name}_full_change" "$workload" "$pace"
    w=$(wait_window full_change)
    sleep 1  # past start-up
    p0=$(cpu_ns "$PROGRAM_PID"); x0=$(cpu_ns "$XVFB_PID"); t0=$(date +%s.%N)
    sleep "$SECONDS_TO_MEASURE"
    p1=$(cpu_ns "$PROGRAM_PID"); x1=$(cpu_ns "$XVFB_PID"); t1=$(date +%s.%N)
    frames=$("$PY" tests/e2e/lib/xclient.py count-frames "$w" "$SECONDS_TO_MEASURE")
    rss=$(peak_rss_kib "$PROGRAM_PID")
    "$PY" tests/e2e/lib/xclient.py close "$w"
    wait_exit 20
    [ "$EXIT_STATUS" = 0 ] || fail "$name ended with status $EXIT_STATUS"
    read -r _ completed _ < <(grep '^completed ' "$E2E_TMP/program.out")
    seconds=$(awk '{ for (i = 1; i < NF; ++i) if ($i == "seconds") print $(i + 1) }' "$E2E_TMP/program.out")
    awk -v wl="$workload" -v pc="$pace" -v n="$name" -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v a="$t0" -v b="$t1" \
        -v f="$frames" -v s="$SECONDS_TO_MEASURE" -v c="$completed" -v cs="$seconds" -v r="$rss" \
        'BEGIN { e = b - a; printf "%s %s %s %.3f %.3f %.1f %.1f %d\n", wl, pc, n, 100 * p / 1e9 / e, 100 * x / 1e9 / e, c / cs, f / s, r }' |
        tee -a "$RESULTS" |
        awk '{ printf "  %-7s %3s fps %-7s program %6.2f %%  X server %6.2f %%  completed/s %8.1f  shown/s %5.1f  peak RSS %7d KiB\n", $1, $2, $3, $4, $5, $6, $7, $8 }'
}

for round in $(seq "$ROUNDS"); do
    echo "round $round (load $(cut -d' ' -f1 /proc/loadavg))"
    for workload in $WORKLOADS; do
        for pace in $PACES; do
            case $((round % 3)) in
                1) order="pscreen sdl2 floor" ;;
                2) order="sdl2 floor pscreen" ;;
                0) order="floor pscreen sdl2" ;;
            esac
            for name in $order; do
                if [ -n "$LATENCY" ]; then measure_latency "$workload" "$pace" "$name"; else measure "$workload" "$pace" "$name"; fi
            done
        done
    done
done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -n "$LATENCY" ]; then "$PY" scripts/frame_latency.py summary "$SAMPLES"; else "$PY" scripts/compare_full_change_summary.py "$RESULTS" X 0.8; fi
stop_pid "$XVFB_PID"
