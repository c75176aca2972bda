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
CUBE=$BUILD/cube
PEER=$BUILD/bench/sdl2_cube
FLOOR=$BUILD/bench/one_pixel
for p in "$CUBE" "$PEER" "$FLOOR"; do
    [ -x "$p" ] || { echo "no executable at $p (build the default preset first)" >&2; exit 1; }
done
source tests/e2e/lib/common.bash

# CPU time of every thread of a process in nanoseconds (the scheduler's own account: the 10 ms
# ticks of /proc/PID/stat would make 1 % of 8 s a matter of 8 ticks).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
peak_rss_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

start_xvfb
echo "Xvfb 1024x768x24 on $DISPLAY, no window manager; ${ROUNDS} rounds of ${SECONDS_TO_MEASURE} s per measurement"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
RESULTS=$E2E_TMP/results
: >"$RESULTS"

# One run: "name program% xserver% fps peak_kib" appended to the results.
measure() {
    local name=$1 exe=$2 title=$3 w p0 x0 t0 p1 x1 t1 elapsed frames rss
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
    awk -v n="$name" -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v a="$t0" -v b="$t1" -v f="$frames" \
        -v s="$SECONDS_TO_MEASURE" -v r="$rss" \
        'BEGIN { e = b - a; printf "%s %.3f %.3f %.1f %d\n", n, 100 * p / 1e9 / e, 100 * x / 1e9 / e, f / s, r }' \
        | tee -a "$RESULTS" | awk '{ printf "  %-6s program %6.2f %%  X server %6.2f %%  frames/s %5.1f  peak RSS %6d KiB\n", $1, $2, $3, $4, $5 }'
}

for round in $(seq "$ROUNDS"); do
    echo "round $round (load $(cut -d' ' -f1 /proc/loadavg))"
    # The order turns each round, so no program always runs after the same one.
    case $((round % 3)) in
        1) measure demo "$CUBE" cube; measure sdl2 "$PEER" sdl2_cube; measure floor "$FLOOR" one_pixel ;;
        2) measure sdl2 "$PEER" sdl2_cube; measure floor "$FLOOR" one_pixel; measure demo "$CUBE" cube ;;
        0) measure floor "$FLOOR" one_pixel; measure demo "$CUBE" cube; measure sdl2 "$PEER" sdl2_cube ;;
    esac
done

echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
"$PY" - "$RESULTS" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
med = {}
for name in ("demo", "sdl2", "floor"):
    cols = [[float(r[i]) for r in rows if r[0] == name] for i in range(1, 5)]
    med[name] = [statistics.median(c) for c in cols]
    p, x, f, rss = med[name]
    print(f"median {name:5s} program {p:6.2f} %  X server {x:6.2f} %  together {p + x:6.2f} %  "
          f"frames/s {f:5.1f}  peak RSS {rss / 1024:6.1f} MiB")
d, s = med["demo"], med["sdl2"]
ratio = lambda a, b: a / b if b else float("inf")
print(f"ratios demo / SDL2: program {ratio(d[0], s[0]):.2f}  X server {ratio(d[1], s[1]):.2f}  "
      f"together {ratio(d[0] + d[1], s[0] + s[1]):.2f} (goal <= 0.50)  frames/s {ratio(d[2], s[2]):.2f}  "
      f"peak RSS {ratio(d[3], s[3]):.2f}")
f = med["floor"]
# The floor: one pixel changed a frame at the same pace, what a frame costs whatever is drawn.
print(f"ratios floor / SDL2: program {ratio(f[0], s[0]):.2f}  X server {ratio(f[1], s[1]):.2f}  "
      f"together {ratio(f[0] + f[1], s[0] + s[1]):.2f}  (one pixel a frame: the least any frame costs here)")
PY
