#!/usr/bin/env bash
# Whole-program comparison with SDL2 on Wayland: the demonstration and bench/programs/sdl2_cube.cpp
# (SDL_VIDEODRIVER=wayland, SDL's own Wayland back end) run one after the other on one headless
# sway (pixman renderer), interleaved over several rounds. For each run: CPU of the program (all
# its threads) and of sway over a window of time and the peak resident memory of the program;
# then, in a second run of the same program with WAYLAND_DEBUG=client (which costs CPU, so it is
# kept out of the first), the frames per second: buffers attached to a surface, counted from the
# protocol log's time stamps over a window of the same length. A third program,
# bench/programs/one_pixel.cpp, changes one pixel a frame at the same pace: the floor, what a frame
# costs the compositor whatever is drawn. Prints every run, the medians and the ratios demo / SDL2
# and floor / SDL2. SDL has no framebuffer of its own on Wayland: the peer's window surface is
# backed by one of its renderers (SDL_FRAMEBUFFER_ACCELERATION=1; EGL, Mesa's software rasteriser
# on a machine without a GPU; SDL needs XDG_RUNTIME_DIR, given to both). Run as root (sway runs as a test user, see tests/e2e/lib/sway.bash).
# Usage: compare-sdl2-wayland.sh [ROUNDS] [SECONDS] [BUILD]   (defaults: 5, 6, build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${1:-5}
SECONDS_TO_MEASURE=${2:-6}
BUILD=$(realpath "${3:-build/default}")
source tests/e2e/lib/sway.bash
source scripts/compare_common.bash

# Waits until a view titled $1 exists.
wait_titled_view() {
    titled() {
        sway_msg -t get_tree | "$PY" -c '
import json, sys
def walk(n):
    if n.get("name") == sys.argv[1] and n.get("pid"):
        sys.exit(0)
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))
sys.exit(1)' "$1"
    }
    wait_until "no window titled '$1' appeared" titled "$1"
}

# Ends the program through its window's close request (no keyboard on the seat: SDL's Wayland back
# end has been seen to crash on the keymaps a virtual keyboard brings).
end_program() {
    sway_msg "[title=\"^$1\$\"] kill" >/dev/null
    wait_exit 20
    [ "$EXIT_STATUS" = 0 ] || fail "$1 ended with status $EXIT_STATUS: $(head -c 400 "$E2E_TMP/program.err")"
}

# Buffers attached per second over SECONDS_TO_MEASURE in a WAYLAND_DEBUG log, from 1 s past the
# first attach (start-up) on.
attach_rate() {
    awk -v s="$SECONDS_TO_MEASURE" '/wl_surface@[0-9]+\.attach\(wl_buffer@/ {
            t = substr($1, 2) / 1000; if (start == "") start = t + 1
            if (t >= start && t < start + s) n++ }
        END { printf "%.1f", n / s }' "$1"
}

# One run: "name program% sway% fps peak_kib" appended to the results.
measure() {
    local name=$1 exe=$2 title=$3 p0 s0 t0 p1 s1 t1 rss fps
    start_program env XDG_RUNTIME_DIR="$SWAY_DIR" SDL_VIDEODRIVER=wayland SDL_FRAMEBUFFER_ACCELERATION=1 "$exe"
    wait_titled_view "$title"
    sleep 1  # past start-up
    p0=$(cpu_ns "$PROGRAM_PID"); s0=$(cpu_ns "$SWAY_PID"); t0=$(date +%s.%N)
    sleep "$SECONDS_TO_MEASURE"
    p1=$(cpu_ns "$PROGRAM_PID"); s1=$(cpu_ns "$SWAY_PID"); t1=$(date +%s.%N)
    rss=$(peak_rss_kib "$PROGRAM_PID")
    end_program "$title"
    start_program env XDG_RUNTIME_DIR="$SWAY_DIR" SDL_VIDEODRIVER=wayland SDL_FRAMEBUFFER_ACCELERATION=1 WAYLAND_DEBUG=client "$exe"
    wait_titled_view "$title"
    sleep $((SECONDS_TO_MEASURE + 2))
    end_program "$title"
    fps=$(attach_rate "$E2E_TMP/program.err")
    record_run sway "$name" $((p1 - p0)) $((s1 - s0)) "$t0" "$t1" "$fps" "$rss"
}

start_sway 'for_window [title=".*"] floating enable'
echo "headless sway 1024x768 (pixman), floating windows; ${ROUNDS} rounds of ${SECONDS_TO_MEASURE} s per measurement"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
RESULTS=$E2E_TMP/results
: >"$RESULTS"
run_rounds "$ROUNDS"
"$PY" scripts/compare_summary.py "$RESULTS" sway 0.40 0.20
