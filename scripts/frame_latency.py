"""Latency from a frame's hand-over to the display, for scripts/compare-full-change.sh --latency.

Usage: frame_latency.py sample WORKLOAD WATCH TIMES    prints one run's samples
       frame_latency.py summary SAMPLES                 medians, p90 and p99 of all runs
WATCH is scripts/x11_frame_watch.py's output, TIMES the program's FULL_CHANGE_TIMES log
(bench/programs/full_change.h). Each change the watcher saw is matched to a frame by the tag of
pixel (0, 0): the newest frame handed over before the notification came whose tag the pixel shows.
Only a frame's first appearance counts. Each sample line is "KIND MICROSECONDS" with KIND
  seen     the watcher received the notification less the hand-over (the server's delivery to the
           watcher included, 0.25-0.5 ms on this machine);
  server   the server's millisecond time stamp of it less the hand-over (reads up to 1 ms early:
           the stamp is truncated);
  present  (pscreen) screen_frame_stats' last_present_us less the hand-over of the frame shown then,
           the library's frame number shown + dropped (every frame up to it was shown or dropped),
           for frames handed over while the watcher watched;
and "rejected 1" for a change whose pixel showed a frame handed over after the server's stamp (the
read came after a newer frame: the change belongs to an earlier one, left out).
SAMPLES holds lines "WORKLOAD PACE NAME KIND MICROSECONDS". The summary ends with pscreen's
goals: median at most SDL2's, p99 at most one refresh (1/60 s, Xvfb's fixed rate).
"""
import bisect
import math
import statistics
import sys


def sines():
    return [int(31.5 + 31.5 * math.sin(i * 6.283185307 / 256)) for i in range(256)]


def colour_table(workload):
    """Colour of tag k (0..255) as "rrggbb", per full_change.cpp's palettes."""
    if workload == "hd32":
        return {k: "0000%02x" % k for k in range(256)}
    if workload == "fire":
        # Each part kept to its low byte, as full_change.cpp's rgb() does (green wraps above 170).
        rgb = [(min(255, i * 3), max(0, i * 3 - 255) & 255, max(0, i * 3 - 510)) for i in range(256)]
    else:  # plasma's fixed palette at index k, the palette workload's turned one at index 0
        s = sines()
        rgb = [(s[k] * 4, s[(k + 85) & 255] * 4, s[(k + 170) & 255] * 4) for k in range(256)]
    return {k: "%02x%02x%02x" % c for k, c in enumerate(rgb)}


def decoder(workload):
    """rrggbb -> tag, for colours that only one tag has."""
    by_colour = {}
    for k, c in colour_table(workload).items():
        by_colour.setdefault(c, []).append(k)
    return {c: ks[0] for c, ks in by_colour.items() if len(ks) == 1}


def read_times(path):
    done, lib_number, presents = {}, {}, []
    for line in open(path):
        f = line.split()
        if f[0] == "c":
            done[int(f[1])] = int(f[2])
        elif f[0] == "k":
            # A number met twice (a palette change is no frame to the library) pairs nothing.
            lib_number[int(f[2])] = None if int(f[2]) in lib_number else int(f[1])
        elif f[0] == "p":
            presents.append((int(f[1]), int(f[2]), int(f[3])))
    return done, lib_number, presents


def sample(workload, watch, times):
    done, lib_number, presents = read_times(times)
    order = sorted(done)
    stamps = [done[n] for n in order]
    decode = decoder(workload)
    last = -1
    window = [int(line.split()[0]) for line in open(watch) if line.strip()]
    for line in open(watch):
        f = line.split()
        if len(f) != 3 or f[2] not in decode:
            continue
        received, server_us, tag = int(f[0]), int(f[1]) * 1000, decode[f[2]]
        i = bisect.bisect_right(stamps, received) - 1
        while i >= 0 and order[i] % 256 != tag:
            i -= 1
        if i < 0 or order[i] <= last:
            continue
        n = order[i]
        last = n
        if done[n] >= server_us + 1000:
            print("rejected 1")
            continue
        print("seen", received - done[n])
        print("server", server_us - done[n])
    for shown, dropped, t in presents:
        # Right after a frame was shown every frame up to it was shown or dropped.
        n = lib_number.get(shown + dropped)
        # Frames handed over while the watcher watched, as the other samples.
        if n is not None and n in done and window and window[0] - 50000 <= done[n] <= window[-1]:
            print("present", t - done[n])


def pct(sorted_values, p):
    return sorted_values[min(len(sorted_values) - 1, max(0, math.ceil(p / 100 * len(sorted_values)) - 1))]


def summary(path):
    groups = {}
    for line in open(path):
        f = line.split()
        groups.setdefault((f[0], f[1], f[2]), {}).setdefault(f[3], []).append(int(f[4]))
    print("latency from hand-over, ms: median / p90 / p99 (samples); 'seen' by the watching client,")
    print("'server' by the X server's time stamp (ms, truncated), 'present' screen_frame_stats' last_present_us")
    print("workload pace   program   seen                       server                     present")
    for (workload, pace, name), kinds in groups.items():
        cells = []
        for kind in ("seen", "server", "present"):
            v = sorted(kinds.get(kind, []))
            cells.append(f"{statistics.median(v) / 1000:5.2f} {pct(v, 90) / 1000:6.2f} {pct(v, 99) / 1000:6.2f}"
                         f" ({len(v):4d})" if v else f"{'-':26s}")
        rejected = len(kinds.get("rejected", []))
        extra = f"  rejected {rejected}" if rejected else ""
        print(f"{workload:8s} {pace:>4s}  {name:8s}  {cells[0]}  {cells[1]}  {cells[2]}{extra}")
    # The goals: pscreen's median at most SDL2's, its p99 at most one refresh (60 Hz on Xvfb).
    for (workload, pace, name), kinds in groups.items():
        peer = groups.get((workload, pace, "sdl2"), {}).get("seen")
        mine = sorted(kinds.get("seen", []))
        if name == "pscreen" and peer and mine:
            median, peer_median, p99 = statistics.median(mine), statistics.median(peer), pct(mine, 99)

            def verdict(ok):
                return "met" if ok else "not met"

            print(f"{workload:8s} {pace:>4s}  pscreen by 'seen': median {median / 1000:.2f} (goal <= SDL2's "
                  f"{peer_median / 1000:.2f}: {verdict(median <= peer_median)}), p99 {p99 / 1000:.2f} "
                  f"(goal <= {1000 / 60:.2f}: {verdict(p99 <= 1e6 / 60)})")


if __name__ == "__main__":
    if sys.argv[1] == "sample":
        sample(*sys.argv[2:5])
    else:
        summary(sys.argv[2])
