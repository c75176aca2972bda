#!/usr/bin/env python3
"""Checks that product folders include each other only along the allowed edges below, so that
dependencies flow one way: the seam in screen/ at the bottom, back ends and the demonstration on
top. A back end is a folder of its own (present/x11, present/wayland, present/windows, present/web,
present/null, present/sdl);
present/posix holds what the Linux back ends share, present/linux the Linux back-end list.

  scripts/check_folder_graph.py [ROOT]

Prints every include against the flow and exits 1 when there is one, or when the allowed edges
themselves form a cycle.
"""
import os
import re
import sys

# The one place that lists which folder may include which. A new back-end folder under present/
# gets the edges of its siblings.
ALLOWED = {
    "include/pscreen": set(),
    "include": {"include/pscreen"},
    "screen": {"sound", "include/pscreen"},
    "input": {"screen", "include/pscreen"},
    "input/console": {"input", "screen", "include/pscreen"},
    "input/pads": {"input", "include/pscreen"},
    "present": {"screen"},
    "present/null": {"input", "screen"},
    "present/posix": set(),
    "present/x11": {"present", "present/posix", "input", "screen"},
    "present/wayland": {"present", "present/posix", "input", "screen"},
    "present/linux": {"present/x11", "present/wayland", "present/sdl", "screen"},
    "present/sdl": {"present", "input", "screen"},
    "present/windows": {"present", "input", "screen"},
    "present/web": {"present", "input", "screen"},
    "image": {"screen", "include/pscreen"},
    "sound": {"include/pscreen"},
    "sound/file": {"sound", "include/pscreen"},
    "sound/none": {"sound"},
    "sound/pulse": {"sound"},
    "sound/alsa": {"sound"},
    "sound/windows": {"sound"},
    "sound/web": {"sound"},
    "sound/sdl": {"sound"},
    "sound/linux": {"sound/pulse", "sound/alsa", "sound/sdl", "sound"},
    "api": {"screen", "input", "input/console", "image", "sound", "include/pscreen"},
    "app": {"include", "include/pscreen"},
    # The BGI layer is a client of the public interface alone.
    "bgi": {"include/pscreen"},
}
# Where quoted includes are looked up besides the project root: the public headers' directory.
INCLUDE_DIRS = ("", "include/")
# Folders outside the product: tests, benchmarks and examples may include anything.
OUTSIDE = {"tests", "bench", "examples", "build", "scripts", "cmake", ".git", ".ci"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx")


def folder(path):
    parts = path.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else (parts[0] if len(parts) > 1 else ".")


def acyclic(edges):
    state = {}

    def visit(n):
        if state.get(n) == 1:
            return False
        if state.get(n) == 2:
            return True
        state[n] = 1
        ok = all(visit(m) for m in edges.get(n, ()))
        state[n] = 2
        return ok

    return all(visit(n) for n in edges)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    if not acyclic(ALLOWED):
        print("the allowed folder edges form a cycle")
        return 1
    files = []
    for d, dirs, names in os.walk(root):
        rel = os.path.relpath(d, root)
        if rel.split("/")[0] in OUTSIDE:
            dirs[:] = []
            continue
        files += [os.path.normpath(os.path.join(rel, n)) for n in names if n.endswith(SOURCE)]
    known = set(files)
    faults = []
    for path in sorted(files):
        source = folder(path)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for name in INCLUDE.findall(text):
            target = next((d + name for d in INCLUDE_DIRS if d + name in known), None)
            if target is None:
                continue  # a platform or library header
            to = folder(target)
            if to == source:
                continue
            if source not in ALLOWED:
                faults.append(f"{path}: folder {source} is not in the allowed graph")
            elif to not in ALLOWED[source]:
                faults.append(f"{path} includes {target}: {source} -> {to} is against the flow")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the folder flow; allowed edges are in {sys.argv[0]}")
        return 1
    print("folder includes follow the allowed one-way graph")
    return 0


if __name__ == "__main__":
    sys.exit(main())
