#!/usr/bin/env python3
"""The browser back end end to end: serves the web build on a free loopback port, drives a headless
Chromium through the DevTools protocol and checks, on the real pages:

  cube      the canvas shows the demonstration's exact frames (found among the frames the native
            headless build draws), in order; one canvas of 640 x 480 CSS pixels at ?scale=1 and
            twice that at ?scale=2 and at a device pixel ratio of 2 (factor 4 in device
            pixels); the title; Alt+Enter to full screen and back; a typed key ends it with
            pscreenExitStatus 0
  charset   the 256 glyphs cell by cell against the font files; a key ends it with status 0
            (cube and charset once more through the WebGL presenter, ?presenter=webgl)
  keys      arrow keys, characters and combinations queue the codes X11 queues for them; a held
            key repeats
  key events  200 taps give 200 presses and 200 releases in order with their scan codes and the
            key poll's 200 codes; a focus loss releases a held key
  capture   a press on the canvas takes the pointer lock the probe asks for; the locked pointer's
            motion reaches it unbounded; after the lock's end the next press takes it again
  pads      a page-level stand-in for navigator.getGamepads: a pad's buttons, sticks and
            triggers by the standard mapping reach pad_read; its coming and going
  mouse     a click reaches mouse_paint at the page pixel under it (at scale 2)
  pointer   motion, the right and middle buttons and the wheel reach mouse_probe as on the desktop,
            and its screen_set_title retitles the page
  bgi       the BGI bar chart (libpscreen-bgi) shows its axis and patterned bars; a key ends it
  frames    frame_probe: a program waiting for each frame has all 120 shown and none dropped (the
            page's animation frames pace it); one paced by screen_wait_retrace runs near 60
            frames a second
  model     seeded random sequences of public operations, after each of which the canvas must be
            the visible page converted through the palette (both presenters); a failure names
            its seed and sequence, shrunk to the fewest operations that still fail
  sound     a 1000 Hz tone reaches the page's audio graph: the analyser beside its output finds
            it within 1 %
  aspect    ?aspect=4:3 (and SCREEN_ASPECT set by an embedding page's Module.preRun, through the
            WebGL presenter): tall_pixels_probe's 320 x 200 lines, one colour each, on a canvas of
            1280 x 960 CSS pixels whose screenshot shows every row as the page line the
            nearest-neighbour rule gives it (5, 5, 5, 5, 4 rows, as on the desktop); the pointer
            over a shown row reports the page line it shows; after a resize the rows at factor 3;
            the doubled 640 x 200 alike; ?aspect=1:1 in the address wins over the embedding
            page's setting
  async     the build without threads runs a loop that never pauses, also from a server without
            the isolation headers (where the threaded page says to use it), and a key ends it
            with status 0

  c project (with C_PROJECT_BUILD) the pages of tests/consumer/c_project, a C-only CMake project:
            each draws, saves its page as PNG, loads it back and ends with status 0; the saved
            PNG comes out of the page as a download through pscreenDownload

  run.py WEB_BUILD NATIVE_BUILD [C_PROJECT_BUILD]   (WEB_BUILD holds the pages; NATIVE_BUILD
  tests/web_cube_frames; C_PROJECT_BUILD the C-only project's pages)

Every wait is for a condition with a deadline (WEB_WAIT, 60 s); the server and the browser are
stopped by their process ids. A failure keeps the canvas and the console in
/tmp/pscreen-e2e-failures/web-<time>-<pid>/ (E2E_ARTIFACTS changes the place).
"""
import base64
import json
import os
import re
import struct
import subprocess
import sys
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "scripts"))
from devtools import WAIT, Browser, DevToolsError, Server, wait_for  # noqa: E402
import make_fonts  # noqa: E402

# The canvas's pixels through a 2D canvas of the script's own, whichever context the page's has.
CANVAS_DATA = """((x, y, w, h) => {
    const c = document.querySelector("canvas"), t = document.createElement("canvas");
    t.width = c.width;
    t.height = c.height;
    const context = t.getContext("2d");
    context.drawImage(c, 0, 0);
    return context.getImageData(x, y, w, h).data;
})"""
# The canvas as red, green, blue bytes, with its size.
CANVAS_RGB = """(() => {
    const c = document.querySelector("canvas");
    const d = %s(0, 0, c.width, c.height);
    const rgb = new Uint8Array(d.length / 4 * 3);
    for (let i = 0, j = 0; i < d.length; i += 4) { rgb[j++] = d[i]; rgb[j++] = d[i + 1]; rgb[j++] = d[i + 2]; }
    let s = "";
    for (let i = 0; i < rgb.length; i += 32768) s += String.fromCharCode.apply(null, rgb.subarray(i, i + 32768));
    return [c.width, c.height, btoa(s)];
})()""" % CANVAS_DATA
EXIT_STATUS = "window.pscreenExitStatus === undefined ? null : [window.pscreenExitStatus]"
# One canvas pixel.
def pixel_at(x, y):
    return "Array.from(%s(%d, %d, 1, 1).slice(0, 3))" % (CANVAS_DATA, x, y)


# DevTools modifier bits.
ALT, CTRL, SHIFT = 1, 2, 8

FAILURES = []


class CheckFailed(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise CheckFailed(what)


class Picture:
    def __init__(self, page):
        self.width, self.height, data = page.evaluate(CANVAS_RGB)
        self.rgb = base64.b64decode(data)

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return self.rgb[at:at + 3].hex()

    def lit(self):
        return any(self.rgb)

    def png(self):
        rows = b"".join(b"\0" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3] for y in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def load(page, url, what):
    page.navigate(url)
    shown = ("location.href === %s && document.querySelector('canvas') &&"
             " document.querySelector('canvas').dataset.screen") % json.dumps(url)
    wait_for(f"{what}: the program's screen on the canvas", lambda: page.evaluate(shown))


def canvas_css_size(page):
    return page.evaluate("(() => { const r = document.querySelector('canvas').getBoundingClientRect();"
                         " return [r.width, r.height, document.querySelectorAll('canvas').length]; })()")


def end_by_key(page, what):
    page.key("KeyQ", "q", "q", 81)
    status = wait_for(f"{what}: the program's end after a key", lambda: page.evaluate(EXIT_STATUS))
    expect(status == [0], f"{what}: pscreenExitStatus is {status}, expected 0")
    said = page.evaluate("document.getElementById('pscreen-status').textContent")
    expect("status 0" in said, f"{what}: the page says {said!r} at the end")


def check_cube(page, url, native, presenter=""):
    started = time.monotonic()
    load(page, url + "cube.html?scale=1" + presenter, "cube")
    expect(canvas_css_size(page) == [640, 480, 1], f"CSS size and canvases at scale 1: {canvas_css_size(page)}")
    expect(page.evaluate("document.title") == "cube", f"title {page.evaluate('document.title')!r}")
    samples = []
    for _ in range(3):
        def next_sample():
            p = Picture(page)
            if not p.lit() or (samples and p.rgb == samples[-1].rgb):
                return None
            return p
        samples.append(wait_for("cube: a new frame on the canvas", next_sample))
    # The demonstration draws at most one frame per 12 ms pause.
    frames = int((time.monotonic() - started) * 1000 / 12) + 100
    listed = subprocess.run([native, str(frames)], capture_output=True, text=True, check=True).stdout.split()
    index = {int(crc, 16): i for i, crc in reversed(list(enumerate(listed)))}
    found = []
    for n, p in enumerate(samples):
        expect((p.width, p.height) == (640, 480), f"canvas size {p.width} x {p.height}")
        crc = zlib.crc32(p.rgb)
        if crc not in index:
            save("cube-canvas.png", p.png())
            raise CheckFailed(f"cube: canvas sample {n} is none of the first {frames} native frames")
        found.append(index[crc])
    expect(found == sorted(found) and len(set(found)) == 3, f"cube: frames out of order: {found}")
    if presenter:
        end_by_key(page, "cube")
        return f"frames {found} of the native build's, in order"
    # Device pixels counted: at a device pixel ratio of 2 the automatic factor of 1400 x 1100 CSS
    # pixels is 4 (2800 x 2200 device pixels), which is 1280 x 960 CSS pixels.
    page.call("Emulation.setDeviceMetricsOverride", width=1400, height=1100, deviceScaleFactor=2, mobile=False)
    try:
        load(page, url + "cube.html", "cube at device pixel ratio 2")
        expect(canvas_css_size(page) == [1280, 960, 1], f"CSS size at ratio 2: {canvas_css_size(page)}")
    finally:
        page.call("Emulation.setDeviceMetricsOverride", width=1400, height=1100, deviceScaleFactor=1, mobile=False)
    load(page, url + "cube.html?scale=2", "cube at scale 2")
    expect(canvas_css_size(page) == [1280, 960, 1], f"CSS size at scale 2: {canvas_css_size(page)}")
    # Alt+Enter switches the page to full screen and back (that it queues nothing, the key check shows).
    for state in ("full screen", "windowed"):
        page.key("Enter", "Enter", "\r", 13, ALT)
        wait_for(f"cube: {state} after Alt+Enter",
                 lambda: page.evaluate("!!document.fullscreenElement") == (state == "full screen"))
    end_by_key(page, "cube")
    return f"frames {found} of the native build's, in order"


def check_charset(page, url, presenter=""):
    load(page, url + "charset.html?scale=1" + presenter, "charset")
    glyphs = make_fonts.build_font(16)
    white, blue = "ffffff", "0000aa"

    def wrong_pixels():
        p = Picture(page)
        bad = []
        for code in range(256):
            row, col = divmod(code, 16)
            for y in range(16):
                for x in range(8):
                    want = white if glyphs[code][y] & (0x80 >> x) else blue
                    got = p.pixel(col * 8 + x, row * 16 + y)
                    if got != want:
                        bad.append(f"code {code} pixel {x},{y}: {got} not {want}")
        return p, bad
    try:
        wait_for("charset: every glyph cell right", lambda: not wrong_pixels()[1])
    except DevToolsError:
        p, bad = wrong_pixels()
        save("charset-canvas.png", p.png())
        raise CheckFailed(f"charset: {len(bad)} wrong pixels, first {bad[:3]}")
    expect(page.evaluate("document.title") == "charset", "charset: title")
    end_by_key(page, "charset")
    return "256 cells equal the 8x16 font file's glyphs"


# code, key, text, virtual key, modifiers, what the key poll returns (as e2e_keys prints it), like X11.
KEY_CASES = [
    ("ArrowUp", "ArrowUp", "", 38, 0, "ff48"),
    ("ArrowDown", "ArrowDown", "", 40, 0, "ff50"),
    ("ArrowLeft", "ArrowLeft", "", 37, 0, "ff4b"),
    ("ArrowRight", "ArrowRight", "", 39, 0, "ff4d"),
    ("ArrowUp", "ArrowUp", "", 38, CTRL, "ff8d"),
    ("KeyA", "a", "a", 65, 0, "61"),
    ("KeyA", "A", "A", 65, SHIFT, "41"),
    ("KeyA", "a", "", 65, CTRL, "01"),
    ("KeyA", "a", "", 65, ALT, "ff1e"),
    ("Digit7", "7", "7", 55, 0, "37"),
    ("Space", " ", " ", 32, 0, "20"),
    ("Escape", "Escape", "", 27, 0, "1b"),
    ("Enter", "Enter", "\r", 13, 0, "0d"),
    ("Backspace", "Backspace", "", 8, 0, "08"),
    ("F1", "F1", "", 112, 0, "ff3b"),
    ("Home", "Home", "", 36, 0, "ff47"),
    ("Delete", "Delete", "", 46, 0, "ff53"),
    ("Enter", "Enter", "\r", 13, ALT, ""),  # Alt+Enter: the switch request queues nothing
]


def check_keys(page, url):
    load(page, url + "e2e_keys.html", "keys")
    wait_for("keys: the key printer's ready line", lambda: "ready" in page.console_lines())
    before = len(page.console_lines())
    expected = []

    def printed():
        # The printer's lines only: the runtime may warn on the console when the page's thread
        # waits for the lock.
        lines = [line for line in page.console_lines()[before:] if re.fullmatch(r"[0-9a-f]+", line)]
        return lines if len(lines) >= len(expected) else None
    # One key at a time, as a typist: each key's line before the next key, so the queue never
    # holds more than one (the program's output travels through the page's thread).
    for code, key, text, vk, mods, want in KEY_CASES + [("KeyZ", "z", "z", 90, 0, "7a")]:
        page.key(code, key, text, vk, mods)
        if want:
            expected.append(want)
            wait_for(f"keys: the line for {code} with modifiers {mods}", printed)
    # A held key: its code once per auto-repeated key-down, as a desktop's repeats give it.
    page.key_held("ArrowDown", "ArrowDown", 40, 2)
    expected += ["ff50"] * 3
    wait_for("keys: the lines of a held key", printed)
    got = printed()
    expect(got == expected, f"keys:\n  got      {got}\n  expected {expected}")
    return f"{len(KEY_CASES)} keys as on X11, and a held key's repeats"


# The taps of the key-event check, as tests/e2e/lib/key_taps.bash has them: KeyboardEvent.code,
# key, text, virtual key code, and the probe's hex scan code and key code.
TAP_KEYS = [
    ("KeyA", "a", "a", 65, "01e", "61"),
    ("Digit5", "5", "5", 53, "006", "35"),
    ("ArrowLeft", "ArrowLeft", "", 37, "14b", "4bff"),
    ("NumpadEnter", "Enter", "\r", 13, "11c", "d"),
    ("Space", " ", " ", 32, "039", "20"),
    ("F1", "F1", "", 112, "03b", "3bff"),
    ("Slash", "/", "/", 191, "035", "2f"),
    ("NumpadDivide", "/", "/", 111, "135", "2f"),
]


def check_key_events(page, url):
    load(page, url + "key_events_probe.html", "key events")
    wait_for("key events: the probe's ready line", lambda: "ready" in page.console_lines())
    before = len(page.console_lines())

    def lines(prefix):
        return [line for line in page.console_lines()[before:] if line.startswith(prefix)]
    taps = 200
    # Bursts of ten, each answered before the next, so that the key poll's fifteen never overflow.
    for start in range(0, taps, 10):
        for n in range(start, start + 10):
            page.key(*TAP_KEYS[n % len(TAP_KEYS)][:4])
        wait_for(f"key events: the releases of taps up to {start + 10}",
                 lambda: len([e for e in lines("E ") if e.endswith(" 0 0 0")]) >= start + 10)
    wait_for("key events: every tap's code", lambda: len(lines("K ")) >= taps)
    want_events, want_codes = [], []
    for n in range(taps):
        scan, code = TAP_KEYS[n % len(TAP_KEYS)][4:]
        want_events += [f"E {scan} 1 0 {code}", f"E {scan} 0 0 0"]
        want_codes.append(f"K {code}")
    expect(lines("E ") == want_events, f"key events: the events differ from the taps: {lines('E ')[:12]}")
    expect(lines("K ") == want_codes, f"key events: the codes differ from the taps: {lines('K ')[:12]}")
    # A held key comes up when the page loses the focus.
    page.call("Input.dispatchKeyEvent", type="keyDown", code="KeyW", key="w", text="w", windowsVirtualKeyCode=87)
    wait_for("key events: the held key's press", lambda: "E 011 1 0 77" in lines("E "))
    page.evaluate("window.dispatchEvent(new Event('blur'))")
    wait_for("key events: the held key's release at the focus loss", lambda: lines("E ")[-1:] == ["E 011 0 0 0"])
    page.evaluate("window.dispatchEvent(new Event('focus'))")
    page.key("Escape", "Escape", "", 27)
    status = wait_for("key events: the probe's end after Esc", lambda: page.evaluate(EXIT_STATUS))
    expect(status == [0], f"key events: pscreenExitStatus is {status}, expected 0")
    return f"{taps} taps: {2 * taps} events and {taps} codes in order; a focus loss releases a held key"


def check_capture(page, url):
    load(page, url + "capture_probe.html", "capture")
    wait_for("capture: the probe's ready line", lambda: "ready" in page.console_lines())
    left, top, width, height = page.evaluate(
        "(() => { const r = document.querySelector('canvas').getBoundingClientRect();"
        " return [r.left, r.top, r.width, r.height]; })()")
    cx, cy = left + width / 2, top + height / 2
    # The pointer lock comes with a press on the canvas, as a browser wants.
    page.click(cx, cy)
    wait_for("capture: the pointer locked", lambda: "captured 1" in page.console_lines())
    expect(page.evaluate("document.pointerLockElement === document.querySelector('canvas')"),
           "capture: the canvas does not hold the pointer lock")
    for i in range(1, 21):
        page.mouse("mouseMoved", cx + 40 * i, cy - 25 * i)
    wait_for("capture: the motion of twenty moves", lambda: "M 800 -500" in page.console_lines())
    # A focus loss ends the lock; the next press on the canvas takes it again.
    page.evaluate("document.exitPointerLock()")
    wait_for("capture: the lock let go", lambda: page.console_lines()[-1:] == ["captured 0"])
    page.click(cx, cy)
    wait_for("capture: the lock taken again", lambda: page.console_lines()[-1:] == ["captured 1"])
    page.key("Escape", "Escape", "", 27)
    status = wait_for("capture: the probe's end after Esc", lambda: page.evaluate(EXIT_STATUS))
    expect(status == [0], f"capture: pscreenExitStatus is {status}, expected 0")
    return "the pointer lock at a press, its motion unbounded, taken again after its end"


# A stand-in for navigator.getGamepads: window.standInPads holds what it returns, as a browser's
# Gamepad API objects by the standard mapping (17 buttons, 4 axes).
STAND_IN_PADS = """(() => {
    const button = (v) => ({ pressed: v >= 0.5, value: v });
    window.standInPad = (id, pressed, axes) => ({
        id, index: 0, connected: true, mapping: "standard", axes,
        buttons: Array.from({ length: 17 }, (_, i) => button(pressed[i] || 0)) });
    window.standInPads = [];
    navigator.getGamepads = () => window.standInPads;
})()"""


def check_pads(page, url):
    load(page, url + "pad_probe.html", "pads")
    wait_for("pads: the probe's ready line", lambda: "ready 0" in page.console_lines())
    page.evaluate(STAND_IN_PADS)

    def line(text):
        wait_for(f"pads: the probe's line {text!r}", lambda: text in page.console_lines())
    # A pad comes: A and the d-pad's left held, the left stick right, the right trigger half way.
    page.evaluate("window.standInPads = [null, standInPad('Stand-in pad (STANDARD GAMEPAD)',"
                  " {0: 1, 14: 1, 7: 0.5}, [1, 0, 0, 0.1])]; window.dispatchEvent(new Event('gamepadconnected'))")
    line("P 1 1 2001 1.00 0.00 0.00 0.00 0.00 0.50 Stand-in pad (STANDARD GAMEPAD)")
    # It changes: Y, start and guide, the right stick up, the left trigger full.
    page.evaluate("window.standInPads[1] = standInPad('Stand-in pad (STANDARD GAMEPAD)',"
                  " {3: 1, 9: 1, 16: 1, 6: 1}, [0, 0, 0, -1])")
    line("P 1 1 188 0.00 0.00 0.00 -1.00 1.00 0.00 Stand-in pad (STANDARD GAMEPAD)")
    # It goes.
    page.evaluate("window.standInPads = []; window.dispatchEvent(new Event('gamepaddisconnected'))")
    line("P 1 0 0 0.00 0.00 0.00 0.00 0.00 0.00 ")
    page.key("Escape", "Escape", "", 27)
    status = wait_for("pads: the probe's end after Esc", lambda: page.evaluate(EXIT_STATUS))
    expect(status == [0], f"pads: pscreenExitStatus is {status}, expected 0")
    return "a stand-in pad's buttons, sticks and triggers by the standard mapping, its coming and going"


def check_mouse(page, url):
    load(page, url + "mouse_paint.html?scale=2", "mouse")
    left, top = page.evaluate("(() => { const r = document.querySelector('canvas').getBoundingClientRect();"
                              " return [r.left, r.top]; })()")
    width, _, _ = canvas_css_size(page)
    expect(width == 1280, f"mouse: canvas CSS width {width} at scale 2")
    x, y = 123, 77
    # The middle of the 2 x 2 block that shows page pixel (x, y).
    page.click(left + x * 2 + 1, top + y * 2 + 1)
    wait_for("mouse: the clicked pixel painted white",
             lambda: page.evaluate(pixel_at(x, y)) == [255, 255, 255])
    for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
        expect(page.evaluate(pixel_at(nx, ny)) == [0, 0, 0], f"mouse: pixel {nx},{ny} painted too")
    end_by_key(page, "mouse_paint")
    return f"click at page pixel {x},{y} painted it and nothing beside it"


def check_bgi(page, url):
    load(page, url + "bgi_barchart.html?scale=1", "bgi")
    # The bar chart's axis, its solid light blue bar and its lined light green one (rows 0, 1, 4, 5
    # of each 8 set), as in the X11 and Wayland windows, and its frame, drawn last.
    want = {(0, 240): [170, 170, 170], (60, 200): [255, 255, 255], (84, 390): [85, 85, 255], (128, 336): [85, 255, 85], (128, 338): [0, 0, 0]}
    wait_for("bgi: the bar chart's pixels",
             lambda: all(page.evaluate(pixel_at(x, y)) == rgb for (x, y), rgb in want.items()))
    end_by_key(page, "bgi_barchart")
    return "the BGI bar chart's axis and patterned bars, ended by a key"


def check_pointer(page, url):
    load(page, url + "mouse_probe.html?scale=1", "pointer")
    wait_for("pointer: the probe's first line", lambda: "modes" in page.console_lines())
    left, top = page.evaluate("(() => { const r = document.querySelector('canvas').getBoundingClientRect();"
                              " return [r.left, r.top]; })()")
    x, y = 200, 100
    at = (left + x + 0.5, top + y + 0.5)

    def reported(line):
        wait_for(f"pointer: the probe's report {line!r}", lambda: line in page.console_lines())
    page.mouse("mouseMoved", *at)
    reported(f"{x} {y} 0 0 0")
    # Right and middle buttons: the library's bits 2 and 4, each read as held once.
    for button, bit in (("right", 2), ("middle", 4)):
        page.mouse("mousePressed", *at, button=button, clickCount=1)
        reported(f"{x} {y} 0 {bit} 0")
        page.mouse("mouseReleased", *at, button=button, clickCount=1)
    page.mouse("mouseWheel", *at, deltaX=0, deltaY=-100)  # one notch away from the user
    reported(f"{x} {y} 1 0 0")
    page.key("KeyT", "t", "t", 84)
    reported("titled")
    wait_for("pointer: the retitled page", lambda: page.evaluate("document.title") == "probe renamed")
    end_by_key(page, "mouse_probe")
    return "motion, right and middle buttons, wheel and a new title as the desktop reports them"


def check_frames(page, url):
    load(page, url + "frame_probe.html", "frames")
    counts = []

    def reported():
        counts[:] = [line for line in page.console_lines() if line.startswith("completed ")]
        return len(counts) == 2
    wait_for("frames: the probe's two counts", reported)
    said = []
    for label, line in zip(("shown", "retrace"), counts):
        f = line.split()
        completed, shown, dropped, fps = int(f[1]), int(f[3]), int(f[5]), float(f[9])
        said.append(f"{label}: {shown} of {completed} shown, {dropped} dropped, {fps:.1f} frames/s")
        expect(completed == 120, f"frames: {label}: {completed} frames completed, expected 120")
        if label == "shown":
            expect(shown == 120 and dropped == 0, f"frames: a program waiting for each frame lost some: {line}")
        else:
            # At most the display's rate (headless Chromium's frames come at 60 a second), at least
            # a quarter of it.
            expect(15 <= fps <= 75, f"frames: paced by the retrace wait at {fps} frames/s, expected near 60")
    return "; ".join(said)


# The loudest frequency the page's analyser hears, with its level in dB, once the page's audio runs.
AUDIO_PEAK = """(() => {
    const a = window.pscreenAudio;
    if (!a || !a.analyser || a.context.state !== "running") return null;
    const bins = new Float32Array(a.analyser.frequencyBinCount);
    a.analyser.getFloatFrequencyData(bins);
    let best = 0;
    for (let i = 1; i < bins.length; ++i) if (bins[i] > bins[best]) best = i;
    // Silence reads -Infinity, which JSON cannot carry.
    return [best * a.context.sampleRate / a.analyser.fftSize, Math.max(bins[best], -1000)];
})()"""


def check_sound(page, url):
    load(page, url + "sound_tone.html", "sound")

    def loud():
        peak = page.evaluate(AUDIO_PEAK)
        # Silence is far below -100 dB; the tone's peak stands near -30 dB.
        return peak if peak and peak[1] > -60 else None
    hz, level = wait_for("sound: a tone at the page's audio output", loud)
    expect(abs(hz - 1000) <= 10, f"sound: the output's loudest frequency is {hz:.1f} Hz, expected 1000 Hz within 1 %")
    end_by_key(page, "sound")
    return f"1000 Hz tone heard at {hz:.1f} Hz, {level:.0f} dB"


# The rows of a screenshot (base64 PNG) decoded by the page: [width, height, rows], each row its
# colour [r, g, b], or null where the row is not one colour.
SCREENSHOT_ROWS = """(async (png) => {
    const image = new Image();
    image.src = "data:image/png;base64," + png;
    await image.decode();
    const c = document.createElement("canvas");
    c.width = image.width;
    c.height = image.height;
    const context = c.getContext("2d");
    context.drawImage(image, 0, 0);
    const d = context.getImageData(0, 0, c.width, c.height).data, rows = [];
    for (let y = 0; y < c.height; ++y) {
        const at = y * c.width * 4;
        let same = true;
        for (let i = at + 4; i < at + c.width * 4 && same; i += 4)
            same = d[i] === d[at] && d[i + 1] === d[at + 1] && d[i + 2] === d[at + 2];
        rows.push(same ? [d[at], d[at + 1], d[at + 2]] : null);
    }
    return [c.width, c.height, rows];
})"""
# What tall_pixels_probe gives page line y on its 320 x 200 x 8 screen and on its doubled 640 x 200 x 4.
def aspect_colour(y, width=320):
    c = y % 16 if width == 640 else y
    return [c * 16, 255 - c * 16, c * 5 & 255] if width == 640 else [c, 255 - c, c * 5 & 255]


# An embedding page's setting of the program's environment, made before the page's scripts run.
EMBEDDER_ASPECT = 'window.Module = { preRun: [() => { Module.ENV.SCREEN_ASPECT = "4:3"; }] };'


def canvas_box(page):
    return page.evaluate("(() => { const c = document.querySelector('canvas'), r = c.getBoundingClientRect();"
                         " return [r.left, r.top, r.width, r.height, c.height]; })()")


def aspect_page_line(d, shown, width=320):
    """The page line display row d of shown rows shows by the nearest-neighbour rule, through the
    doubled screen's 400 display lines for the 640 x 200 one."""
    return d * 400 // shown // 2 if width == 640 else d * 200 // shown


def aspect_rows_shown(page, w, h, width=320):
    """Waits until a screenshot of the canvas shows the probe's screen of width in w x h CSS pixels
    with h lines, each display row the colour of the page line the rule gives it; its first runs."""
    want = [aspect_colour(aspect_page_line(d, h, width), width) for d in range(h)]
    got = []

    def shown():
        left, top, cw, ch, lines = canvas_box(page)
        if [cw, ch, lines] != [w, h, h]:
            got[:] = [f"{cw} x {ch} CSS pixels of {lines} lines"]
            return False
        shot = page.call("Page.captureScreenshot", format="png",
                         clip={"x": left, "y": top, "width": cw, "height": ch, "scale": 1})
        size_and_rows = page.evaluate(SCREENSHOT_ROWS + "(%s)" % json.dumps(shot["data"]))
        bad = [d for d in range(h) if size_and_rows[2][d] != want[d]] if size_and_rows[:2] == [w, h] else [0]
        got[:] = [f"screenshot {size_and_rows[:2]}, rows wrong: {bad[:8]}, first {size_and_rows[2][bad[0]]}"
                  f" not {want[bad[0]]}" if bad else ""]
        return not bad
    try:
        wait_for(f"aspect: the rows of {width} x 200 in {w} x {h} as the rule gives them", shown)
    except DevToolsError:
        raise CheckFailed(f"aspect: {width} x 200 in {w} x {h}: {got[0] if got else 'nothing seen'}")
    return [sum(1 for d in range(h) if aspect_page_line(d, h, width) == y) for y in range(5)]


def check_aspect(page, url, query, embedder=False):
    """The 320 x 200 probe at the automatic factor 4 of 1400 x 1100: with tall pixels a canvas of
    1280 x 960 CSS pixels, display row d showing page line d * 200 // 960 (the native rule, as
    tests/e2e/scale.sh checks it); the pointer over a shown row reports that line; at 1000 x 800
    factor 3, the canvas put again whole; then the doubled 640 x 200 at factor 2."""
    added = page.call("Page.addScriptToEvaluateOnNewDocument", source=EMBEDDER_ASPECT) if embedder else None
    try:
        before = len(page.console_lines())
        load(page, url + "tall_pixels_probe.html" + query, "aspect")
    finally:
        if added:
            page.call("Page.removeScriptToEvaluateOnNewDocument", identifier=added["identifier"])

    def reported(line):
        wait_for(f"aspect: the probe's report {line!r}", lambda: line in page.console_lines()[before:])
    reported("ready 320x200")
    left, top, width, height, lines = canvas_box(page)
    if "aspect=1:1" in query:
        expect([width, height, lines] == [1280, 800, 200], f"aspect: square pixels wanted, got {width} x {height}"
               f" CSS pixels of {lines} lines")
        end_by_key(page, "aspect")
        return "the address's 1:1 wins over the embedding page's 4:3: 1280 x 800 of 200 lines"
    runs = aspect_rows_shown(page, 1280, 960)
    # Rows on both sides of the pattern's steps, and the last; a press reports where it is.
    for x, d in ((10, 4), (11, 5), (100, 19), (101, 20), (319, 959)):
        page.mouse("mouseMoved", left + 4 * x + 2, top + d + 0.5)
        reported(f"{x} {d * 200 // 960} 0 0")
    x, d = 123, 500
    page.mouse("mouseMoved", left + 4 * x + 2, top + d + 0.5)
    page.mouse("mousePressed", left + 4 * x + 2, top + d + 0.5, button="left", clickCount=1)
    reported(f"{x} {d * 200 // 960} 1 0")
    page.mouse("mouseReleased", left + 4 * x + 2, top + d + 0.5, button="left", clickCount=1)
    # A smaller window: factor 3, 720 lines, the whole picture put again although nothing changed.
    page.call("Emulation.setDeviceMetricsOverride", width=1000, height=800, deviceScaleFactor=1, mobile=False)
    try:
        runs3 = aspect_rows_shown(page, 960, 720)
    finally:
        page.call("Emulation.setDeviceMetricsOverride", width=1400, height=1100, deviceScaleFactor=1, mobile=False)
    # The doubled 640 x 200 (400 display lines, shown as 480 at factor 1): factor 2, 960 rows.
    page.key("KeyD", "d", "d", 68)
    reported("ready 640x200")
    runs_doubled = aspect_rows_shown(page, 1280, 960, 640)
    left, top, _, _, _ = canvas_box(page)
    for x, d in ((20, 9), (21, 10), (639, 959)):
        page.mouse("mouseMoved", left + 2 * x + 1, top + d + 0.5)
        reported(f"{x} {aspect_page_line(d, 960, 640)} 0 0")
    end_by_key(page, "aspect")
    return (f"960 rows of 200 lines, runs {runs}...; the pointer on 6 shown rows at their lines; "
            f"after a resize 720 rows, runs {runs3}...; 640 x 200 doubled: 960 rows, runs {runs_doubled}...")


def check_async(page, url, what, isolated=True):
    if not isolated:
        # The threaded page cannot run there and says what to do instead.
        page.navigate(url + "cube.html")
        said = wait_for("the threaded page's word without isolation",
                        lambda: page.evaluate("document.getElementById('pscreen-status') &&"
                                              " document.getElementById('pscreen-status').innerHTML"))
        expect("cube-async.html" in said, f"{what}: the threaded page says {said!r}")
    load(page, url + "busy_loop-async.html", what)
    expect(page.evaluate("window.crossOriginIsolated") == isolated, f"{what}: crossOriginIsolated is not {isolated}")
    seen = set()

    def colours():
        seen.add(tuple(page.evaluate(pixel_at(5, 5))))
        seen.discard((0, 0, 0))
        return len(seen) >= 3
    wait_for(f"{what}: three colours of the loop that never pauses", colours)
    end_by_key(page, what)
    return f"{len(seen)} colours shown, ended by a key"


def check_c_project(page, url):
    """The C-only project's pages: the program draws, saves its page as PNG, loads it back and ends
    with status 0; pscreenDownload then takes the PNG out of the page as a real download."""
    for variant in ("", "-async"):
        before = len(page.console_lines())
        page.navigate(url + f"c_static{variant}.html")
        status = wait_for(f"c project{variant}: the program's end", lambda: page.evaluate(EXIT_STATUS))
        printed = page.console_lines()[before:]
        expect(status == [0] and "drawn" in printed,
               f"c project{variant}: status {status}, printed {printed[-5:]}")
    folder = os.path.join(artifacts_scratch(), "downloads")
    os.makedirs(folder, exist_ok=True)
    page.call("Page.setDownloadBehavior", behavior="allow", downloadPath=folder)
    size = page.evaluate('pscreenDownload("c_project.png", "saved.png")')
    path = os.path.join(folder, "saved.png")
    wait_for("c project: the downloaded picture", lambda: os.path.exists(path) and os.path.getsize(path) == size)
    with open(path, "rb") as f:
        data = f.read()
    expect(data[:8] == b"\x89PNG\r\n\x1a\n", "c project: the download is no PNG")
    width, height, depth, kind = struct.unpack(">IIBB", data[16:26])
    expect((width, height, depth, kind) == (320, 200, 8, 3),
           f"c project: the PNG is {width}x{height}, depth {depth}, colour type {kind}; expected 320x200 indexed")
    try:
        page.evaluate('pscreenDownload("no-such-file.png")')
        raise CheckFailed("c project: pscreenDownload of a missing file did not throw")
    except DevToolsError:
        pass
    return f"both pages round-trip a PNG; pscreenDownload gave a {size}-byte indexed 320x200 PNG"


_scratch = None


def artifacts_scratch():
    global _scratch
    if _scratch is None:
        import tempfile
        _scratch = tempfile.mkdtemp(prefix="pscreen-web-")
    return _scratch


# The model test in the page: seeded sequences of public operations (tests/model/), after each of
# which the canvas must show exactly the visible page converted through the palette. MODEL_SEED,
# MODEL_COUNT and MODEL_LENGTH change the run (the seed is fixed unless given).
MODEL_SEED = int(os.environ.get("MODEL_SEED", "35000"))
MODEL_COUNT = int(os.environ.get("MODEL_COUNT", "20"))
MODEL_LENGTH = int(os.environ.get("MODEL_LENGTH", "30"))
MODEL_SHRINK_TRIALS = 24


def model_run(page, url, presenter, args, deadline):
    """None when every sequence showed its picture, else (sequence, [(position, name)], what was wrong)."""
    before = len(page.console_lines())
    page.navigate(url + "model_probe.html?args=" + ",".join(str(a) for a in args) + presenter)
    seen, ops, checked = 0, [], 0
    while True:
        lines = wait_for("model: the probe's next line", lambda: page.console_lines()[before + seen:] or None)
        for line in lines:
            seen += 1
            words = line.split()
            if words[:1] == ["op"]:
                ops.append((int(words[1]), int(words[2]), words[3]))
            elif words[:1] == ["done"]:
                expect(checked >= args[1] or len(args) > 3, f"model: {checked} checks of {args[1]} sequences")
                return None
            elif words[:1] == ["check"]:
                checked += 1
                sequence, crc, w, h = int(words[1]), int(words[2], 16), int(words[3]), int(words[4])
                try:
                    wait_for(f"sequence {sequence}'s picture", lambda: model_shows(page, crc, w, h), deadline)
                except DevToolsError as e:
                    page.key("KeyS", "s", "s", 83)
                    return sequence, [(n, op) for i, n, op in ops if i == sequence], str(e)
                page.key("KeyO", "o", "o", 79)


def model_shows(page, crc, w, h):
    p = Picture(page)
    return p.width == w and p.height == h and zlib.crc32(p.rgb) == crc


def check_model(page, url, presenter=""):
    args = [MODEL_SEED, MODEL_COUNT, MODEL_LENGTH]
    failed = model_run(page, url, presenter, args, WAIT)
    if failed is None:
        return f"{MODEL_COUNT} sequences of {MODEL_LENGTH} operations from seed {MODEL_SEED}"
    sequence, ops, why = failed
    # The shortest failing sequence: each operation left out in turn while the rest still fails
    # (the probe's draws stay the same whichever operations run).
    kept, trials = [n for n, _ in ops], 0
    for n in list(kept):
        if trials >= MODEL_SHRINK_TRIALS:
            break
        trials += 1
        trial = [k for k in kept if k != n]
        mask = sum(1 << k for k in trial if k < 64)
        if model_run(page, url, presenter, args + [sequence, f"{mask:x}"], 5) is not None:
            kept = trial
    names = dict(ops)
    mask = sum(1 << k for k in kept if k < 64)
    raise CheckFailed(f"model: seed {MODEL_SEED}, sequence {sequence}: {why}; its operations "
                      f"{' '.join(op for _, op in ops)}; still failing after {trials} trials: "
                      f"{' '.join(names[k] for k in kept)} (model_probe.html?args={MODEL_SEED},{MODEL_COUNT},"
                      f"{MODEL_LENGTH},{sequence},{mask:x}{presenter})")


def save(name, data):
    folder = artifacts()
    with open(os.path.join(folder, name), "wb" if isinstance(data, bytes) else "w") as f:
        f.write(data)


_artifacts = None


def artifacts():
    global _artifacts
    if _artifacts is None:
        base = os.environ.get("E2E_ARTIFACTS", "/tmp/pscreen-e2e-failures")
        _artifacts = os.path.join(base, f"web-{time.strftime('%Y%m%d-%H%M%S')}-{os.getpid()}")
        os.makedirs(_artifacts, exist_ok=True)
    return _artifacts


def run(name, check, *args):
    started = time.monotonic()
    try:
        said = check(*args)
        print(f"PASS {name}: {said} ({time.monotonic() - started:.1f} s)", flush=True)
    except (CheckFailed, DevToolsError, subprocess.CalledProcessError) as e:
        print(f"FAIL {name}: {e}", flush=True)
        FAILURES.append(name)
        page = args[0]
        try:
            save(f"{name}-console.txt", "\n".join(page.console_lines()) + "\n")
        except (DevToolsError, OSError):
            pass


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    web, native = os.path.abspath(sys.argv[1]), os.path.join(os.path.abspath(sys.argv[2]), "tests", "web_cube_frames")
    c_project = os.path.abspath(sys.argv[3]) if len(sys.argv) == 4 else None
    for needed in ("cube.js", "charset.js", "mouse_paint.js", "e2e_keys.js", "mouse_probe.js", "key_events_probe.js",
                   "capture_probe.js", "pad_probe.js",
                   "busy_loop-async.js", "bgi_barchart.js",
                   "frame_probe.js", "model_probe.js", "sound_tone.js", "tall_pixels_probe.js"):
        if not os.path.exists(os.path.join(web, needed)):
            print(f"FAIL: {needed} is not in {web}")
            return 1
    server = Server(web, ROOT)
    plain = Server(web, ROOT, isolation=False)
    c_server = Server(c_project, ROOT) if c_project else None
    browser = None
    try:
        # The pages' audio may start without a click, as after one.
        browser = Browser(1400, 1100, extra=("--autoplay-policy=no-user-gesture-required",))
        page = browser.page()
        # The page's own size, whatever the browser's frame takes.
        page.call("Emulation.setDeviceMetricsOverride", width=1400, height=1100, deviceScaleFactor=1, mobile=False)
        run("cube", check_cube, page, server.url, native)
        run("charset", check_charset, page, server.url)
        run("cube through WebGL", check_cube, page, server.url, native, "&presenter=webgl")
        run("charset through WebGL", check_charset, page, server.url, "&presenter=webgl")
        run("keys", check_keys, page, server.url)
        run("key events", check_key_events, page, server.url)
        run("capture", check_capture, page, server.url)
        run("pads", check_pads, page, server.url)
        run("mouse", check_mouse, page, server.url)
        run("pointer", check_pointer, page, server.url)
        run("bgi", check_bgi, page, server.url)
        run("frames", check_frames, page, server.url)
        run("model", check_model, page, server.url)
        run("model through WebGL", check_model, page, server.url, "&presenter=webgl")
        run("sound", check_sound, page, server.url)
        run("aspect", check_aspect, page, server.url, "?aspect=4:3")
        run("aspect through WebGL, set by the embedding page", check_aspect, page, server.url, "?presenter=webgl", True)
        run("aspect: the address over the embedding page", check_aspect, page, server.url, "?aspect=1:1", True)
        run("async", check_async, page, server.url, "async")
        run("async without isolation", check_async, page, plain.url, "async without isolation", False)
        if c_server:
            run("c project", check_c_project, page, c_server.url)
        page.close()
    finally:
        if browser:
            browser.stop()
        server.stop()
        plain.stop()
        if c_server:
            c_server.stop()
        if _scratch:
            import shutil
            shutil.rmtree(_scratch, ignore_errors=True)
    if FAILURES:
        print(f"web: {len(FAILURES)} failed ({', '.join(FAILURES)}); artifacts in {artifacts()}")
        return 1
    print("web: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
