#!/usr/bin/env bash
# Whole-program comparison on Wayland of frames that change most of the screen: pscreen
# (bench/programs/pscreen_full_change.cpp), SDL2 doing the same (sdl2_full_change.cpp with
# SDL_VIDEODRIVER=wayland and SDL_FRAMEBUFFER_ACCELERATION=1: SDL has no plain framebuffer on
# Wayland, its window surface is backed by a renderer, EGL on Mesa's software rasteriser here) and
# the floor (wayland_floor_full_change.cpp: at each frame callback one conversion of the newest
# frame into a wl_shm buffer and a commit), on one headless sway (pixman renderer, output
# 2560 x 1440 at 60 Hz, floating windows), interleaved over several rounds. The workloads and paces
# are compare-full-change.sh's. For each run: CPU of the program (all its threads) and of sway over
# a window of time, the peak resident memory and the frames the program completed (its own count);
# then, in a second run of the same program with WAYLAND_DEBUG=client (which costs CPU, so it is
# kept out of the first), the buffers committed and the frames shown per second
# (scripts/wayland_frame_counts.py: frame callbacks answered with a new buffer attached since the
# answer before). Never shown = completed less shown. Prints every run, then per workload and pace
# the medians and the ratios pscreen / SDL2 and pscreen / floor, program + sway ("together") and
# sway's share alone. Run as root (sway runs as the tests' user, see tests/e2e/lib/sway.bash).
# Usage: compare-full-change-wayland.sh [ROUNDS] [SECONDS] [BUILD]   (defaults: 3, 5, build/default;
# WORKLOADS and PACES choose, default "plasma fire palette hd32" and "60 0")
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${1:-3}
SECONDS_TO_MEASURE=${2:-5}
BUILD=$(realpath "${3:-build/default}")
WORKLOADS=${WORKLOADS:-plasma fire palette hd32}
PACES=${PACES:-60 0}
source tests/e2e/lib/sway.bash
exe_of() { case $1 in floor) echo "$BUILD/bench/wayland_floor_full_change" ;; *) echo "$BUILD/bench/${1}_full_change" ;; esac; }
for p in pscreen sdl2 floor; do
    [ -x "$(exe_of $p)" ] || { echo "no $(exe_of $p) (build the default preset)" >&2; exit 1; }
done
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
peak_rss_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

# Waits until a view titled full_change exists.
wait_full_change_view() {
    titled() {
        sway_msg -t get_tree | "$PY" -c '
import json, sys
def walk(n):
    if n.get("name") == "full_change" and n.get("pid"):
        sys.exit(0)
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))
sys.exit(1)'
    }
    wait_until "no window titled full_change appeared" titled
}

# Ends the program through its window's close request (no keyboard on the seat).
end_program() {
    sway_msg '[title="^full_change$"] kill' >/dev/null
    wait_exit 20
    [ "$EXIT_STATUS" = 0 ] || fail "$1 ended with status $EXIT_STATUS: $(head -c 400 "$E2E_TMP/program.err")"
}

start_run() {
    local workload=$1 pace=$2 name=$3 scale=1
    shift 3
    case $workload in plasma | fire) scale=3 ;; esac
    start_program env XDG_RUNTIME_DIR="$SWAY_DIR" SDL_VIDEODRIVER=wayland SDL_FRAMEBUFFER_ACCELERATION=1 \
        SCREEN_SCALE=$scale "$@" "$(exe_of "$name")" "$workload" "$pace"
    wait_full_change_view
}

# One run: "workload pace name program% sway% completed/s shown/s peak_kib committed/s" appended to
# RESULTS.
measure() {
    local workload=$1 pace=$2 name=$3 p0 s0 t0 p1 s1 t1 rss completed seconds counts
    start_run "$workload" "$pace" "$name"
    sleep 1  # past start-up
    p0=$(cpu_ns "$PROGRAM_PID"); s0=$(cpu_ns "$SWAY_PID"); t0=$(date +%s.%N)
    sleep "$SECONDS_TO_MEASURE"
    p1=$(cpu_ns "$PROGRAM_PID"); s1=$(cpu_ns "$SWAY_PID"); t1=$(date +%s.%N)
    rss=$(peak_rss_kib "$PROGRAM_PID")
    end_program "$name"
    read -r _ completed _ < <(grep '^completed ' "$E2E_TMP/program.out")
    seconds=$(awk '{ for (i = 1; i < NF; ++i) if ($i == "seconds") print $(i + 1) }' "$E2E_TMP/program.out")
    start_run "$workload" "$pace" "$name" WAYLAND_DEBUG=client
    sleep $((SECONDS_TO_MEASURE + 2))
    end_program "$name"
    counts=$("$PY" scripts/wayland_frame_counts.py "$E2E_TMP/program.err" "$SECONDS_TO_MEASURE")
    awk -v wl="$workload" -v pc="$pace" -v n="$name" -v p=$((p1 - p0)) -v x=$((s1 - s0)) -v a="$t0" -v b="$t1" \
        -v k="${counts% *}" -v f="${counts#* }" -v c="$completed" -v cs="$seconds" -v r="$rss" \
        'BEGIN { e = b - a; printf "%s %s %s %.3f %.3f %.1f %.1f %d %.1f\n", wl, pc, n, 100 * p / 1e9 / e, 100 * x / 1e9 / e, c / cs, f, r, k }' |
        tee -a "$RESULTS" |
        awk '{ printf "  %-7s %3s fps %-7s program %6.2f %%  sway %6.2f %%  completed/s %8.1f  committed/s %7.1f  shown/s %5.1f  peak RSS %7d KiB\n", $1, $2, $3, $4, $5, $6, $9, $7, $8 }'
}

start_sway 'for_window [title=".*"] floating enable' 'output HEADLESS-1 resolution 2560x1440'
echo "headless sway 2560x1440 (pixman), floating windows; $ROUNDS rounds of $SECONDS_TO_MEASURE s per measurement"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
RESULTS=$E2E_TMP/results
: >"$RESULTS"
for round in $(seq "$ROUNDS"); do
    echo "round $round (load $(cut -d' ' -f1 /proc/loadavg))"
    for workload in $WORKLOADS; do
        for pace in $PACES; do
            case $((round % 3)) in
                1) order="pscreen sdl2 floor" ;;
                2) order="sdl2 floor pscreen" ;;
                0) order="floor pscreen sdl2" ;;
            esac
            for name in $order; do measure "$workload" "$pace" "$name"; done
        done
    done
done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
"$PY" scripts/compare_full_change_summary.py "$RESULTS" sway 0.5
stop_pid "$SWAY_PID"
