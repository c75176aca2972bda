"""Prints what the X server holds for its clients other than this one, as X-Resource counts them:
"clients N" and then one "TYPE COUNT" line per resource type, summed over the clients.

Usage: xresources.py   (DISPLAY names the server)
"""
import collections

from Xlib import display
from Xlib.ext import res


def main():
    d = display.Display()
    own = d.display.info.resource_id_base
    clients = [c for c in d.res_query_clients().clients if c.resource_base != own]
    totals = collections.Counter()
    for c in clients:
        for t in d.res_query_client_resources(c.resource_base).types:
            totals[d.get_atom_name(t.resource_type)] += t.count
    print(f"clients {len(clients)}")
    for name in sorted(totals):
        print(f"{name} {totals[name]}")


main()
