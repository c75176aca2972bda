#!/usr/bin/env python3
"""Makes docs/web.png again: the cube's page (build/web/cube.html, from bash scripts/web.sh) as a
headless Chromium shows it in a small browser window, the canvas at scale 1 centred on black.

  web-screenshot.py [OUT]     (docs/web.png by default)

The picture is kept only when the canvas shows a frame of the cube (its three edge colours).
"""
import base64
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from devtools import Browser, Server, wait_for  # noqa: E402

# Colours 10, 11 and 12 of the VGA palette: the cube's three groups of edges.
EDGE_COLOURS = """(() => {
    const c = document.querySelector("canvas");
    if (!c || !c.dataset.screen) return false;
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.has(0x55ff55) && seen.has(0x55ffff) && seen.has(0xff5555);
})()"""


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "docs", "web.png")
    web = os.path.join(ROOT, "build", "web")
    if not os.path.exists(os.path.join(web, "cube.html")):
        print("build/web has no pages: run bash scripts/web.sh first")
        return 1
    server = Server(web, ROOT)
    browser = Browser(800, 600)
    try:
        page = browser.page()
        page.call("Emulation.setDeviceMetricsOverride", width=720, height=540, deviceScaleFactor=1, mobile=False)
        page.navigate(server.url + "cube.html?scale=1")
        wait_for("a frame of the cube on the canvas", lambda: page.evaluate(EDGE_COLOURS))
        shot = page.call("Page.captureScreenshot", format="png")
        with open(out, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        page.key("KeyQ", "q", "q", 81)
    finally:
        browser.stop()
        server.stop()
    print(f"wrote {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
