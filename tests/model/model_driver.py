#!/usr/bin/env python3
"""The model test's driver on the desktop: runs tests/model/model_probe on a running X server or
sway, carries out its window requests (resizes), and after each sequence waits until the
window shows exactly the picture the probe says its visible page makes: the picture at the largest
whole factor the window holds, centred, every pixel of each block the page pixel's colour, the bars
around it black. A sequence that never shows it fails; the failing sequence is then shrunk to the
fewest operations that still fail, and the command that runs it again is printed.

  model_driver.py x11|wayland PROBE SEED COUNT LENGTH [NAME]

The environment passes on to the probe (SCREEN_SCALE, SCREEN_X11_PRESENT, ...). E2E_WAIT (60 s)
bounds each wait; a shrinking trial waits MODEL_SHRINK_WAIT (5 s). Pictures of a failure are
kept in E2E_ARTIFACTS (/tmp/pscreen-e2e-failures).
"""
import json
import os
import subprocess
import sys
import tempfile
import time
import zlib

WAIT = float(os.environ.get("E2E_WAIT", "60"))
SHRINK_WAIT = float(os.environ.get("MODEL_SHRINK_WAIT", "5"))
SHRINK_TRIALS = 48


class X11Window:
    """The probe's top-level window on the X server of $DISPLAY (no window manager)."""

    def __init__(self):
        from Xlib import X, display
        self.X = X
        self.display = display.Display()
        self.root = self.display.screen().root

    def find(self):
        for w in self.root.query_tree().children:
            try:
                if w.get_wm_name() == "model_probe" and w.get_attributes().map_state == self.X.IsViewable:
                    return w
            except Exception:  # a window destroyed while looked at
                continue
        return None

    def grab(self):
        """(width, height, bytes, bytes per pixel, offsets of red, green, blue) or None."""
        w = self.find()
        if w is None:
            return None
        try:
            g = w.get_geometry()
            data = w.get_image(0, 0, g.width, g.height, self.X.ZPixmap, 0xFFFFFFFF).data
        except Exception:
            return None
        return g.width, g.height, bytes(data), 4, (2, 1, 0)

    def size(self):
        w = self.find()
        if w is None:
            return None
        g = w.get_geometry()
        return g.width, g.height

    def resize(self, width, height):
        # Kept on the screen, where the whole window can be read.
        w = self.find()
        if w is not None:
            screen = self.display.screen()
            w.configure(x=max(0, (screen.width_in_pixels - width) // 2), y=max(0, (screen.height_in_pixels - height) // 2),
                        width=width, height=height)
            self.display.sync()


class SwayWindow:
    """The probe's view on the sway of $SWAY_IPC, floating."""

    APP_ID = "ScreenWindow_model_probe"

    def rect(self):
        try:
            tree = json.loads(subprocess.run(["swaymsg", "-s", os.environ["SWAY_IPC"], "-t", "get_tree"],
                                             capture_output=True, text=True, check=True).stdout)
        except (subprocess.CalledProcessError, json.JSONDecodeError):
            return None

        def walk(n):
            if n.get("app_id") == self.APP_ID:
                r = n["rect"]
                return r["x"], r["y"], r["width"], r["height"]
            for c in n.get("nodes", []) + n.get("floating_nodes", []):
                found = walk(c)
                if found:
                    return found
            return None
        return walk(tree)

    def grab(self):
        r = self.rect()
        if r is None:
            return None
        x, y, w, h = r
        shot = subprocess.run(["grim", "-t", "ppm", "-g", f"{x},{y} {w}x{h}", "-"], capture_output=True)
        if shot.returncode != 0:
            return None
        pw, ph, data = read_ppm(shot.stdout)
        return pw, ph, data, 3, (0, 1, 2)

    def size(self):
        r = self.rect()
        return (r[2], r[3]) if r else None

    def resize(self, width, height):
        subprocess.run(["swaymsg", "-s", os.environ["SWAY_IPC"], f'[app_id="{self.APP_ID}"] resize set {width} {height}'],
                       capture_output=True)


def read_ppm(raw):
    fields, at = [], 0
    while len(fields) < 4:
        while raw[at:at + 1].isspace():
            at += 1
        end = at
        while not raw[end:end + 1].isspace():
            end += 1
        fields.append(raw[at:end])
        at = end
    return int(fields[1]), int(fields[2]), raw[at + 1:]


def judge(shot, crc, w, h):
    """None when the window shows the picture, else what is wrong."""
    if shot is None:
        return "no window to look at"
    width, height, data, bpp, offsets = shot
    f = min(width // w, height // h)
    if f < 1:
        return f"the window ({width} x {height}) is smaller than the picture ({w} x {h})"
    ox, oy = (width - f * w) // 2, (height - f * h) // 2
    for dy in range(f):
        for dx in range(f):
            sample = bytearray(3 * w * h)
            for y in range(h):
                start = ((oy + y * f + dy) * width + ox + dx) * bpp
                row = data[start:start + f * w * bpp]
                for c, o in enumerate(offsets):
                    sample[3 * w * y + c:3 * w * (y + 1):3] = row[o::f * bpp]
            if zlib.crc32(sample) != crc:
                return f"the picture at factor {f} (sub-pixel {dx},{dy}) is not the page's"
    bars = [(0, oy * width), ((oy + f * h) * width, height * width)]
    for y in range(oy, oy + f * h):
        bars += [(y * width, y * width + ox), (y * width + ox + f * w, (y + 1) * width)]
    for a, b in bars:
        if b > a:
            for o in offsets:
                part = data[a * bpp + o:b * bpp:bpp]
                if part.count(0) != len(part):
                    return f"the black bars around the picture at factor {f} hold something else"
    return None


def differences(shot, expected_path, w, h):
    """A few page pixels whose blocks differ, as text (for a failure report)."""
    try:
        with open(expected_path, "rb") as f:
            _, _, want = read_ppm(f.read())
    except OSError:
        return ""
    width, height, data, bpp, offsets = shot
    f = max(1, min(width // w, height // h))
    ox, oy = (width - f * w) // 2, (height - f * h) // 2
    bad = []
    for y in range(h):
        for x in range(w):
            at = ((oy + y * f) * width + ox + x * f) * bpp
            got = bytes(data[at + o] for o in offsets)
            if got != want[3 * (y * w + x):3 * (y * w + x) + 3]:
                bad.append(f"{x},{y} {got.hex()} not {want[3 * (y * w + x):3 * (y * w + x) + 3].hex()}")
    return f"{len(bad)} page pixels differ" + (": " + "; ".join(bad[:6]) if bad else "")


def save_failure(name, shot, expected_path):
    base = os.environ.get("E2E_ARTIFACTS", "/tmp/pscreen-e2e-failures")
    folder = os.path.join(base, f"model-{name.replace(' ', '-')}-{time.strftime('%Y%m%d-%H%M%S')}-{os.getpid()}")
    os.makedirs(folder, exist_ok=True)
    if shot:
        width, height, data, bpp, offsets = shot
        rgb = bytearray(3 * width * height)
        for c, o in enumerate(offsets):
            rgb[c::3] = data[o::bpp]
        with open(os.path.join(folder, "window.ppm"), "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (width, height) + bytes(rgb))
    if os.path.exists(expected_path):
        with open(expected_path, "rb") as src, open(os.path.join(folder, "expected.ppm"), "wb") as dst:
            dst.write(src.read())
    return folder


class Run:
    """One run of the probe; result None when every sequence passed, else (sequence, ops, why)."""

    def __init__(self, window, probe, args, wait, name, keep):
        self.window, self.wait, self.name, self.keep = window, wait, name, keep
        self.pictures = tempfile.mkdtemp(prefix="model-")
        env = dict(os.environ, MODEL_PICTURES=self.pictures)
        self.process = subprocess.Popen([probe] + [str(a) for a in args], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, text=True)
        self.ops, self.checked = [], 0

    def answer(self, word):
        try:
            self.process.stdin.write(word + "\n")
            self.process.stdin.flush()
        except BrokenPipeError:
            pass

    def resize(self, width, height):
        self.window.resize(width, height)
        deadline = time.monotonic() + self.wait
        while self.window.size() != (width, height) and time.monotonic() < deadline:
            time.sleep(0.02)
            self.window.resize(width, height)

    def check(self, sequence, crc, w, h, path):
        deadline, why, shot = time.monotonic() + self.wait, None, None
        while True:
            shot = self.window.grab()
            why = judge(shot, crc, w, h)
            if why is None:
                self.checked += 1
                return None
            if time.monotonic() > deadline or self.process.poll() is not None:
                break
            time.sleep(0.02)
        if shot and os.path.exists(path):
            why += " (" + differences(shot, path, w, h) + ")"
        if self.keep:
            why += "; pictures in " + save_failure(self.name, shot, path)
        return why

    def result(self):
        try:
            return self._result()
        finally:
            self.finish()

    def _result(self):
        for line in self.process.stdout:
            words = line.split()
            if not words:
                continue
            if words[0] == "op":
                self.ops.append((int(words[1]), int(words[2]), words[3]))
            elif words[:2] == ["window", "resize"]:
                self.resize(int(words[2]), int(words[3]))
                self.answer("ok")
            elif words[0] == "check":
                sequence = int(words[1])
                why = self.check(sequence, int(words[2], 16), int(words[3]), int(words[4]), words[5])
                if why:
                    self.answer("stop")
                    return sequence, [o for o in self.ops if o[0] == sequence], why
                self.answer("ok")
            elif words[0] == "done":
                return None
        err = self.process.stderr.read()
        last = self.ops[-1] if self.ops else (-1, -1, "")
        return last[0], [o for o in self.ops if o[0] == last[0]], f"the probe ended without 'done': {err[-600:]}"

    def finish(self):
        try:
            self.process.stdin.close()
        except OSError:
            pass
        try:
            self.process.wait(timeout=self.wait)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        for name in os.listdir(self.pictures):
            os.unlink(os.path.join(self.pictures, name))
        os.rmdir(self.pictures)


def shrink(window, probe, seed, count, length, sequence, ops, name):
    """The fewest operations of the failing sequence that still fail (a greedy removal)."""
    kept = [n for _, n, _ in ops]
    trials = 0

    def fails(subset):
        nonlocal trials
        trials += 1
        mask = sum(1 << n for n in subset if n < 64)
        return Run(window, probe, [seed, count, length, sequence, f"{mask:x}"], SHRINK_WAIT, name, False).result() is not None
    chunk = max(1, len(kept) // 2)
    while chunk >= 1 and trials < SHRINK_TRIALS:
        at, changed = 0, False
        while at < len(kept) and trials < SHRINK_TRIALS:
            candidate = kept[:at] + kept[at + chunk:]
            if candidate != kept and fails(candidate):
                kept, changed = candidate, True
            else:
                at += chunk
        if not changed:
            chunk //= 2
    names = {n: op for _, n, op in ops}
    return kept, [names[n] for n in kept], trials


def main():
    if len(sys.argv) < 6:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    kind, probe, seed, count, length = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    name = sys.argv[6] if len(sys.argv) > 6 else kind
    window = X11Window() if kind == "x11" else SwayWindow()
    started = time.monotonic()
    run = Run(window, probe, [seed, count, length], WAIT, name, True)
    failed = run.result()
    if failed is None:
        print(f"PASS model {name}: {count} sequences of {length} operations from seed {seed} "
              f"({time.monotonic() - started:.1f} s)", flush=True)
        return 0
    sequence, ops, why = failed
    print(f"FAIL model {name}: seed {seed}, sequence {sequence} (seed {seed + sequence}): {why}", flush=True)
    print(f"  its operations: {' '.join(op for _, _, op in ops)}", flush=True)
    if ops:
        kept, names, trials = shrink(window, probe, seed, count, length, sequence, ops, name)
        mask = sum(1 << n for n in kept if n < 64)
        if len(kept) == len(ops):
            print(f"  no shorter sequence failed in {trials} trials (a fault that does not come every time)", flush=True)
        else:
            print(f"  shortest failing ({trials} trials): {' '.join(names)}", flush=True)
        print(f"  again: {probe} {seed} {count} {length} {sequence} {mask:x}", flush=True)
    return 1


if __name__ == "__main__":
    sys.exit(main())
