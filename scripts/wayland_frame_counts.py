"""Frames a Wayland program committed and the compositor showed, from its WAYLAND_DEBUG=client log.

Usage: wayland_frame_counts.py LOG SECONDS
Over SECONDS from 1 s past the first buffer attached (start-up), prints "COMMITTED/s SHOWN/s":
committed, the buffers attached to a surface; shown, the frame callbacks answered (done) with at
least one buffer attached since the answer before: the compositor answers a surface's frame
callbacks when it has drawn an output frame with that surface's newest state, so each such
answer is one new frame of the program on the output, and further answers with nothing attached
in between are not. A program that asks for no frame callback shows 0 here.
"""
import re
import sys

LINE = re.compile(r"^\[\s*(\d+\.\d+)\]\s+(->)?\s*(\S+?)@(\d+)\.(\w+)\((.*)\)")
NEW_CALLBACK = re.compile(r"new id wl_callback@(\d+)")


def main(log, seconds):
    start = None
    committed = shown = 0
    frame_callbacks = set()
    attached_since_done = False
    for line in open(log, errors="replace"):
        m = LINE.match(line)
        if not m:
            continue
        t, sent, interface, oid, message, args = float(m[1]) / 1000, m[2], m[3], m[4], m[5], m[6]
        if sent and interface == "wl_surface" and message == "attach" and "wl_buffer@" in args:
            if start is None:
                start = t + 1
            attached_since_done = True
            if start <= t < start + seconds:
                committed += 1
        elif sent and interface == "wl_surface" and message == "frame":
            c = NEW_CALLBACK.search(args)
            if c:
                frame_callbacks.add(c[1])
        elif not sent and interface == "wl_callback" and message == "done" and oid in frame_callbacks:
            frame_callbacks.discard(oid)
            if attached_since_done and start is not None and start <= t < start + seconds:
                shown += 1
            attached_since_done = False
    print(f"{committed / seconds:.1f} {shown / seconds:.1f}")


if __name__ == "__main__":
    main(sys.argv[1], float(sys.argv[2]))
