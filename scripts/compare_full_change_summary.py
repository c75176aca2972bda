"""Medians and ratios of the full-change comparison (scripts/compare-full-change.sh and
scripts/compare-full-change-wayland.sh).

Usage: compare_full_change_summary.py RESULTS [SERVER_LABEL [GOAL]]
RESULTS holds lines "workload pace name program% server% completed/s shown/s peak_kib
[committed/s]" for the names pscreen, sdl2 and floor. "never shown/s" is completed/s less shown/s,
at least 0. SERVER_LABEL names the server's column ("X" unless given); GOAL, when given, is the
most pscreen's program + server may cost against SDL2's on paced runs, printed beside the ratio.
"""
import statistics
import sys


def main(results, label="X", goal=None):
    rows = [line.split() for line in open(results)]
    keys = []
    for r in rows:
        if (r[0], r[1]) not in keys:
            keys.append((r[0], r[1]))
    committed = any(len(r) > 8 for r in rows)
    print(f"workload pace   program    CPU %  {label:>2s} CPU %  together  completed/s  "
          f"{'committed/s  ' if committed else ''}shown/s  never shown/s  peak MiB")
    for workload, pace in keys:
        med = {}
        for name in ("pscreen", "sdl2", "floor"):
            sel = [r for r in rows if r[0] == workload and r[1] == pace and r[2] == name]
            if not sel:
                continue
            m = [statistics.median(float(r[i]) for r in sel) for i in range(3, len(sel[0]))]
            med[name] = m
            p, x, c, s, rss = m[:5]
            k = f"  {m[5]:11.1f}" if committed and len(m) > 5 else ""
            print(f"{workload:8s} {pace:>4s}  {name:8s} {p:7.2f}  {x:7.2f}  {p + x:8.2f}  {c:11.1f}{k}  {s:7.1f}"
                  f"  {max(0.0, c - s):13.1f}  {rss / 1024:8.1f}")
        if "pscreen" not in med:
            continue
        d = med["pscreen"]
        for other in ("sdl2", "floor"):
            if other in med:
                o = med[other]
                together = (d[0] + d[1]) / (o[0] + o[1]) if o[0] + o[1] else float("inf")
                server = d[1] / o[1] if o[1] else float("inf")
                wanted = f" (goal <= {goal})" if goal and other == "sdl2" and pace != "0" else ""
                print(f"{'':14s}  pscreen / {other}: together {together:.2f}{wanted}  {label} {server:.2f}"
                      f"  peak RSS {d[4] / o[4]:.2f}")


if __name__ == "__main__":
    main(*sys.argv[1:4])
