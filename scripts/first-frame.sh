#!/usr/bin/env bash
# Time to first frame: from the program's start to the first picture it shows, for the
# demonstration and the SDL2 peer (bench/programs/sdl2_cube.cpp), interleaved over several rounds.
# On X11 (a private Xvfb): a watching client starts the program and times the first DAMAGE
# notification of the first window created on the screen after which its middle line holds more
# than one colour (a background painted by the server at the mapping is one). On Wayland (a private headless sway,
# when it runs here): the first buffer attached to a surface, from the program's WAYLAND_DEBUG
# log (time stamps in milliseconds of the real-time clock). Prints every run and the medians.
# Usage: first-frame.sh [ROUNDS] [BUILD]   (defaults: 5, build/default; Wayland needs root)
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${1:-5}
BUILD=$(realpath "${2:-build/default}")
CUBE=$BUILD/cube
PEER=$BUILD/bench/sdl2_cube
for p in "$CUBE" "$PEER"; do
    [ -x "$p" ] || { echo "no executable at $p (build the default preset first)" >&2; exit 1; }
done
source tests/e2e/lib/sway.bash
RESULTS=$E2E_TMP/results
: >"$RESULTS"

# Prints the milliseconds from the start of "$@" to the first damage of its first window; ends the
# program through its window's close request.
x11_first_frame() {
    "$PY" - "$@" <<'PY'
import select, subprocess, sys, time
from Xlib import X, display
from Xlib.ext import damage
d = display.Display()
d.damage_query_version()
root = d.screen().root
root.change_attributes(event_mask=X.SubstructureNotifyMask)
d.sync()
start = time.monotonic()
program = subprocess.Popen(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
window = dmg = None
found = None
deadline = start + 60
while found is None and time.monotonic() < deadline:
    if not d.pending_events():
        select.select([d], [], [], max(deadline - time.monotonic(), 0))
    while found is None and d.pending_events():
        ev = d.next_event()
        if ev.type == X.CreateNotify and window is None:
            window = ev.window
            dmg = window.damage_create(damage.DamageReportNonEmpty)
            d.sync()
        elif type(ev).__name__ == "DamageNotify" and window is not None and \
                getattr(ev.drawable, "id", ev.drawable) == window.id:
            seen = time.monotonic()
            d.damage_subtract(dmg)
            g = window.get_geometry()
            try:
                row = window.get_image(0, g.height // 2, g.width, 1, X.ZPixmap, 0xFFFFFFFF).data
            except Exception:  # not viewable yet
                continue
            if len({row[i:i + 4] for i in range(0, len(row), 4)}) > 1:
                found = 1000 * (seen - start)
print("none" if found is None else "%.1f" % found)
protocols = d.intern_atom("WM_PROTOCOLS")
from Xlib.protocol import event
window.send_event(event.ClientMessage(window=window, client_type=protocols,
                                      data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0])))
d.flush()
program.wait(timeout=30)
PY
}

# Milliseconds of the real-time clock as WAYLAND_DEBUG stamps them (microseconds mod 2^32).
debug_clock_ms() { awk -v us="$(date +%s%6N)" 'BEGIN { printf "%.3f", (us % 4294967296) / 1000 }'; }

# Prints the milliseconds from the start of the program to its first attached buffer; ends it.
wayland_first_frame() {
    local title=$1 exe=$2 t0 t1
    t0=$(debug_clock_ms)
    start_program env XDG_RUNTIME_DIR="$SWAY_DIR" SDL_VIDEODRIVER=wayland SDL_FRAMEBUFFER_ACCELERATION=1 \
        WAYLAND_DEBUG=client "$exe"
    attached() { grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$E2E_TMP/program.err"; }
    wait_until "$title attached no buffer" attached
    t1=$(grep -m1 'wl_surface@[0-9]*\.attach(wl_buffer@' "$E2E_TMP/program.err" | sed 's/^\[ *\([0-9.]*\)\].*/\1/')
    sway_msg "[title=\"^$title\$\"] kill" >/dev/null
    wait_exit 20
    awk -v a="$t0" -v b="$t1" 'BEGIN { d = b - a; if (d < 0) d += 4294967.296; printf "%.1f", d }'
}

start_xvfb
echo "X11: Xvfb 1024x768x24 on $DISPLAY, no window manager; load average $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq "$ROUNDS"); do
    for name in $([ $((round % 2)) = 1 ] && echo "demo sdl2" || echo "sdl2 demo"); do
        exe=$([ "$name" = demo ] && echo "$CUBE" || echo "$PEER")
        ms=$(x11_first_frame env SDL_VIDEODRIVER=x11 "$exe")
        echo "x11 $name $ms" | tee -a "$RESULTS"
    done
done
unset DISPLAY
if [ "$(id -u)" = 0 ] && command -v sway >/dev/null; then
    start_sway 'for_window [title=".*"] floating enable'
    echo "Wayland: headless sway 1024x768 (pixman)"
    for round in $(seq "$ROUNDS"); do
        for name in $([ $((round % 2)) = 1 ] && echo "demo sdl2" || echo "sdl2 demo"); do
            if [ "$name" = demo ]; then ms=$(wayland_first_frame cube "$CUBE"); else ms=$(wayland_first_frame sdl2_cube "$PEER"); fi
            echo "wayland $name $ms" | tee -a "$RESULTS"
        done
    done
fi
"$PY" - "$RESULTS" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
for system in ("x11", "wayland"):
    med = {}
    for name in ("demo", "sdl2"):
        v = [float(r[2]) for r in rows if r[0] == system and r[1] == name and r[2] != "none"]
        if v:
            med[name] = statistics.median(v)
    if len(med) == 2:
        print(f"median {system:7s} time to first frame: demo {med['demo']:7.1f} ms  SDL2 {med['sdl2']:7.1f} ms  "
              f"ratio {med['demo'] / med['sdl2']:.2f} (goal <= 1)")
PY
