"""Small X client requests for the end-to-end tests, through python3-xlib.

Usage: xclient.py close WINDOW        send WM_DELETE_WINDOW, as a window manager's close button does
       xclient.py mark-maximized WINDOW
                                      set the window's state to maximised, as a window manager
                                      does when it maximises a window
       xclient.py count-frames WINDOW SECONDS
                                      print how many times the window's contents changed
       xclient.py count-damage WINDOW  print "ready", then, once the window is destroyed, how many
                                      changes of its contents the server reported (each drawing
                                      request that reached it, none merged)
       xclient.py saver-state         print the screen saver's state: on, off or cycle
       xclient.py cursor-pixels       print how many pixels of the cursor shown now are not
                                      transparent (0 while a program hides it)
"""
import select
import sys
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event


def client_message(d, window, target, message_type, data, mask):
    ev = event.ClientMessage(window=window, client_type=d.intern_atom(message_type),
                             data=(32, data + [0] * (5 - len(data))))
    target.send_event(ev, event_mask=mask)
    d.flush()


def main():
    d = display.Display()
    what = sys.argv[1]
    if what == "saver-state":
        state = d.screen().root.screensaver_query_info().state
        print({0: "off", 1: "on", 2: "cycle"}.get(state, "state %d" % state))
        return
    if what == "cursor-pixels":
        d.xfixes_query_version()
        image = d.xfixes_get_cursor_image(d.screen().root)
        print(sum(1 for argb in image.cursor_image if (argb >> 24) & 0xFF))
        return
    wid = int(sys.argv[2], 0)
    window = d.create_resource_object("window", wid)
    if what == "close":
        client_message(d, window, window, "WM_PROTOCOLS",
                       [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime], X.NoEventMask)
    elif what == "mark-maximized":
        window.change_property(d.intern_atom("_NET_WM_STATE"), Xatom.ATOM, 32,
                               [d.intern_atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                                d.intern_atom("_NET_WM_STATE_MAXIMIZED_HORZ")])
    elif what == "count-frames":
        # Each DamageNotify of level NonEmpty is one change of the window's contents after the
        # previous one was acknowledged; the acknowledgement follows at once.
        from Xlib.ext import damage
        seconds = float(sys.argv[3])
        d.damage_query_version()
        dmg = window.damage_create(damage.DamageReportNonEmpty)
        d.sync()
        frames = 0
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                break
            if not d.pending_events():
                select.select([d], [], [], left)
            while d.pending_events():
                ev = d.next_event()
                if type(ev).__name__ == "DamageNotify":
                    frames += 1
                    d.damage_subtract(dmg)
            d.flush()
        print(frames)
    elif what == "count-damage":
        from Xlib.ext import damage
        d.damage_query_version()
        window.damage_create(damage.DamageReportRawRectangles)
        window.change_attributes(event_mask=X.StructureNotifyMask)
        d.sync()
        print("ready", flush=True)
        changes = 0
        while True:
            name = type(d.next_event()).__name__
            if name == "DamageNotify":
                changes += 1
            elif name == "DestroyNotify":
                break
        print(changes, flush=True)
        return
    else:
        sys.exit("unknown request " + what)
    d.sync()


main()
