"""Watches a window's changes for the latency comparison (scripts/compare-full-change.sh --latency).

Usage: x11_frame_watch.py WINDOW SECONDS
For SECONDS, at each change of the window's contents (a DamageNotify of level NonEmpty, the
damage subtracted at once), prints "RECEIVED_US SERVER_MS RRGGBB": when this client received the
notification (CLOCK_MONOTONIC, microseconds), the X server's time stamp of it (the server's
milliseconds; Xvfb's are CLOCK_MONOTONIC too) and the colour of the window's pixel (0, 0), read
right after, which tells the frame shown (full_change.h's tag).
"""
import select
import sys
import time

from Xlib import X, display
from Xlib.ext import damage


def main(wid, seconds):
    d = display.Display()
    window = d.create_resource_object("window", wid)
    d.damage_query_version()
    dmg = window.damage_create(damage.DamageReportNonEmpty)
    d.sync()
    out = []
    end = time.monotonic() + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0:
            break
        if not d.pending_events():
            select.select([d], [], [], left)
        while d.pending_events():
            ev = d.next_event()
            if type(ev).__name__ != "DamageNotify":
                continue
            received = time.monotonic_ns() // 1000
            d.damage_subtract(dmg)
            pixel = window.get_image(0, 0, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
            # A 24-bit visual's pixel in 32 bits, least significant byte first: blue, green, red.
            out.append("%d %d %02x%02x%02x" % (received, ev.timestamp, pixel[2], pixel[1], pixel[0]))
    d.close()
    print("\n".join(out))


if __name__ == "__main__":
    main(int(sys.argv[1], 0), float(sys.argv[2]))
