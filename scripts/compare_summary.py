"""Medians and ratios of a comparison with SDL2 (scripts/compare_common.bash).

Usage: compare_summary.py RESULTS SERVER_LABEL SERVER_GOAL TOGETHER_GOAL
(a goal of "-" is none). RESULTS holds lines "name program% server% fps peak_kib" for the
names demo, sdl2 and floor.
"""
import statistics
import sys


def main(results, label, server_goal, together_goal):
    rows = [line.split() for line in open(results)]
    med = {}
    for name in ("demo", "sdl2", "floor"):
        cols = [[float(r[i]) for r in rows if r[0] == name] for i in range(1, 5)]
        med[name] = [statistics.median(c) for c in cols]
        p, x, f, rss = med[name]
        print(f"median {name:5s} program {p:6.2f} %  {label} {x:6.2f} %  together {p + x:6.2f} %  "
              f"frames/s {f:5.1f}  peak RSS {rss / 1024:6.1f} MiB")
    s = med["sdl2"]

    def ratio(a, b):
        return a / b if b else float("inf")

    for name in ("demo", "floor"):
        d = med[name]

        def goal(g):
            return f" (goal <= {g})" if g != "-" and name == "demo" else ""

        line = (f"ratios {name} / SDL2: program {ratio(d[0], s[0]):.2f}  "
                f"{label} {ratio(d[1], s[1]):.2f}{goal(server_goal)}  "
                f"together {ratio(d[0] + d[1], s[0] + s[1]):.2f}{goal(together_goal)}  "
                f"frames/s {ratio(d[2], s[2]):.2f}  peak RSS {ratio(d[3], s[3]):.2f}")
        print(line)
    print("floor: one pixel changed a frame at the same pace, what a frame costs whatever is drawn")


if __name__ == "__main__":
    main(*sys.argv[1:5])
