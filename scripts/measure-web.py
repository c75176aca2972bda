#!/usr/bin/env python3
"""What the browser pages cost, in one headless Chromium, on a private server:

  measure-web.py [ROUNDS] [SECONDS]     (5 rounds of 10 s by default; needs build/web, from
                                         bash scripts/web.sh)

- the whole browser's CPU (every Chromium process, from /proc) and the canvas's frames per second
  for the cube's page (putImageData, and through WebGL with ?presenter=webgl), side by side, round after round, with a plain JavaScript page that draws
  the same frames into a canvas with putImageData (bench/web/plain_canvas.html): the floor any
  canvas program pays; the medians and their ratio;
- the CPU of a still screen (charset waiting for a key) against an empty page;
- the time from the start of loading the cube's page to its first frame (median of 5 loads);
- the sizes of the files a page loads, raw and gzipped.
Figures only; nothing fails on a figure.
"""
import gzip
import os
import shutil
import statistics
import sys
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from devtools import Browser, Server, wait_for  # noqa: E402

WEB = os.path.join(ROOT, "build", "web")
TICK = os.sysconf("SC_CLK_TCK")


def cpu_ticks(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime, stime
        except OSError:
            pass
    return total


def measure(browser, page, url, ready, frames_expr, seconds):
    page.navigate(url)
    wait_for(f"{url} ready", lambda: page.evaluate(ready))
    time.sleep(1)  # past the start-up, into the steady state
    pids = browser.pids()
    t0, c0, f0 = time.monotonic(), cpu_ticks(pids), page.evaluate(frames_expr) or 0
    time.sleep(seconds)
    t1, c1, f1 = time.monotonic(), cpu_ticks(pids), page.evaluate(frames_expr) or 0
    return 100.0 * (c1 - c0) / TICK / (t1 - t0), (f1 - f0) / (t1 - t0)


def sizes():
    rows = []
    for name in ("cube.wasm", "cube.js", "cube.worker.js", "cube-async.wasm", "cube-async.js", "pscreen_page.js",
                 "cube.html"):
        path = os.path.join(WEB, name)
        if os.path.exists(path):
            data = open(path, "rb").read()
            rows.append((name, len(data), len(gzip.compress(data, 9))))
    return rows


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10
    if not os.path.exists(os.path.join(WEB, "cube.html")):
        print("build/web has no pages: run bash scripts/web.sh first")
        return 1
    shutil.copy(os.path.join(ROOT, "bench", "web", "plain_canvas.html"), os.path.join(WEB, "plain_canvas.html"))
    server = Server(WEB, ROOT)
    browser = Browser(1024, 768)
    try:
        page = browser.page()
        page.call("Emulation.setDeviceMetricsOverride", width=1024, height=768, deviceScaleFactor=1, mobile=False)
        shown = "document.querySelector('canvas') && document.querySelector('canvas').dataset.screen"
        cube, webgl, plain = [], [], []
        for r in range(rounds):
            cube.append(measure(browser, page, server.url + "cube.html?scale=1", shown, "window.pscreenFrames",
                                seconds))
            plain.append(measure(browser, page, server.url + "plain_canvas.html", "window.plainFrames > 0",
                                 "window.plainFrames", seconds))
            print(f"round {r + 1}: cube page {cube[-1][0]:5.1f} % CPU {cube[-1][1]:5.1f} fps   "
                  f"plain canvas page {plain[-1][0]:5.1f} % CPU {plain[-1][1]:5.1f} fps", flush=True)
        # Apart, after the others: software GL keeps the machine busy beyond its own measurement.
        webgl.append(measure(browser, page, server.url + "cube.html?scale=1&presenter=webgl", shown,
                             "window.pscreenFrames", seconds))
        cube_cpu, plain_cpu = statistics.median(c for c, _ in cube), statistics.median(c for c, _ in plain)
        print(f"median: cube page {cube_cpu:.1f} % CPU at {statistics.median(f for _, f in cube):.1f} fps, "
              f"plain canvas page {plain_cpu:.1f} % CPU at {statistics.median(f for _, f in plain):.1f} fps, "
              f"ratio {cube_cpu / plain_cpu:.2f}; through WebGL {statistics.median(c for c, _ in webgl):.1f} % CPU "
              f"at {statistics.median(f for _, f in webgl):.1f} fps, ratio "
              f"{statistics.median(c for c, _ in webgl) / plain_cpu:.2f}")
        still = measure(browser, page, server.url + "charset.html?scale=1", shown, "window.pscreenFrames", seconds)
        blank = measure(browser, page, "about:blank", "true", "0", seconds)
        print(f"still screen (charset waiting for a key): {still[0]:.1f} % CPU, {still[1]:.2f} canvas updates/s; "
              f"empty page {blank[0]:.1f} % CPU")
        loads = []
        for _ in range(5):
            page.navigate("about:blank")
            wait_for("the empty page", lambda: page.evaluate("location.href") == "about:blank")
            page.navigate(server.url + "cube.html")
            loads.append(wait_for("the first frame", lambda: page.evaluate(
                "window.pscreenFirstFrameMs === undefined ? null : window.pscreenFirstFrameMs")))
        print(f"load to first frame: median {statistics.median(loads):.0f} ms "
              f"({', '.join(f'{t:.0f}' for t in loads)})")
        page.key("KeyQ", "q", "q", 81)
    finally:
        browser.stop()
        server.stop()
    print("sizes (bytes):")
    for name, raw, packed in sizes():
        print(f"  {name:18s} {raw:8d} raw {packed:8d} gzipped")
    return 0


if __name__ == "__main__":
    sys.exit(main())
