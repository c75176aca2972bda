# What the comparison with SDL2 shares between X11 (compare-sdl2.sh) and Wayland
# (compare-sdl2-wayland.sh): the three programs, the CPU and memory readings, the rounds and the
# summary. The sourcing script defines measure NAME EXECUTABLE TITLE, which appends
# "name program% server% fps peak_kib" to $RESULTS.

CUBE=$BUILD/cube
PEER=$BUILD/bench/sdl2_cube
FLOOR=$BUILD/bench/one_pixel
for p in "$CUBE" "$PEER" "$FLOOR"; do
    [ -x "$p" ] || { echo "no executable at $p (build the default preset first)" >&2; exit 1; }
done

# CPU time of every thread of a process in nanoseconds (the scheduler's own account: the 10 ms
# ticks of /proc/PID/stat would make 1 % of 8 s a matter of 8 ticks).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
peak_rss_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

# Appends one run's figures to $RESULTS and shows them, the server's share labelled $2.
record_run() {
    local label=$1
    shift
    awk -v n="$1" -v p="$2" -v x="$3" -v a="$4" -v b="$5" -v f="$6" -v r="$7" \
        'BEGIN { e = b - a; printf "%s %.3f %.3f %.1f %d\n", n, 100 * p / 1e9 / e, 100 * x / 1e9 / e, f, r }' |
        tee -a "$RESULTS" |
        awk -v l="$label" '{ printf "  %-6s program %6.2f %%  %s %6.2f %%  frames/s %5.1f  peak RSS %6d KiB\n", $1, $2, l, $3, $4, $5 }'
}

# ROUNDS rounds of the three programs; the order turns each round, so no program always runs
# after the same one.
run_rounds() {
    local round
    for round in $(seq "$1"); do
        echo "round $round (load $(cut -d' ' -f1 /proc/loadavg))"
        case $((round % 3)) in
            1) measure demo "$CUBE" cube; measure sdl2 "$PEER" sdl2_cube; measure floor "$FLOOR" one_pixel ;;
            2) measure sdl2 "$PEER" sdl2_cube; measure floor "$FLOOR" one_pixel; measure demo "$CUBE" cube ;;
            0) measure floor "$FLOOR" one_pixel; measure demo "$CUBE" cube; measure sdl2 "$PEER" sdl2_cube ;;
        esac
    done
    echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
}
