"""A small client of Chromium's DevTools protocol over its websocket, with the standard library
only: starts a headless Chromium on a free port with a fresh profile, opens pages, evaluates
script, sends key and mouse events, and stops the browser by its process id.

Every wait here waits for a condition, with a deadline (WEB_WAIT seconds, 60 by default).
"""
import base64
import json
import os
import select
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import time
import urllib.request

WAIT = float(os.environ.get("WEB_WAIT", "60"))


class DevToolsError(Exception):
    pass


def wait_for(what, condition, deadline=WAIT, every=0.05):
    """Calls condition until it returns something true, and returns that; fails after deadline s."""
    end = time.monotonic() + deadline
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except (OSError, DevToolsError, ValueError) as e:
            last_error = e
        if time.monotonic() > end:
            raise DevToolsError(f"timed out after {deadline:.0f} s waiting for {what}"
                                + (f" (last error: {last_error})" if last_error else ""))
        time.sleep(every)


def stop_process(proc, name, grace=5):
    """SIGTERM, then SIGKILL after grace seconds, then a wait with a deadline."""
    if proc.poll() is not None:
        return
    try:
        os.killpg(proc.pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    try:
        proc.wait(grace)
        return
    except subprocess.TimeoutExpired:
        print(f"{name} (pid {proc.pid}) did not end on SIGTERM: SIGKILL")
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        return
    proc.wait(WAIT)


class WebSocket:
    """Client side of RFC 6455, text frames only, enough for the DevTools protocol."""

    def __init__(self, url):
        assert url.startswith("ws://")
        host_port, _, path = url[5:].partition("/")
        host, _, port = host_port.partition(":")
        self.sock = socket.create_connection((host, int(port)), timeout=WAIT)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {host_port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        response = b""
        while b"\r\n\r\n" not in response:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise DevToolsError("the browser closed the connection during the handshake")
            response += chunk
        head, _, self.pending = response.partition(b"\r\n\r\n")
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise DevToolsError(f"websocket handshake refused: {head[:200]!r}")

    def send(self, text):
        data = text.encode()
        mask = os.urandom(4)
        n = len(data)
        header = bytes([0x81])
        if n < 126:
            header += bytes([0x80 | n])
        elif n < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", n)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(data))
        self.sock.sendall(header + mask + masked)

    def _read(self, n):
        while len(self.pending) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise DevToolsError("the browser closed the connection")
            self.pending += chunk
        out, self.pending = self.pending[:n], self.pending[n:]
        return out

    def receive(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)
            opcode = b0 & 0x0F
            if opcode == 8:
                raise DevToolsError("the browser closed the websocket")
            if opcode in (0, 1, 2):
                message += payload
                if b0 & 0x80:
                    return message.decode()

    def close(self):
        self.sock.close()


class Page:
    """One page target: commands by id, events kept for the asking."""

    def __init__(self, ws_url):
        self.ws = WebSocket(ws_url)
        self.next_id = 0
        self.events = []

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.receive())
            if message.get("id") == my_id:
                if "error" in message:
                    raise DevToolsError(f"{method}: {message['error']}")
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise DevToolsError(f"script failed: {result['exceptionDetails'].get('text')} "
                                f"{result['exceptionDetails'].get('exception', {}).get('description', '')}")
        return result.get("result", {}).get("value")

    def console_lines(self):
        """Texts the page wrote to its console so far (Runtime.enable must have been called)."""
        self.call("Runtime.evaluate", expression="0")  # collects the events that arrived meanwhile
        lines = []
        for e in self.events:
            if e["method"] == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in e["params"]["args"]))
        return lines

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def key(self, code, key, text="", key_code=0, modifiers=0):
        """A key pressed and released; modifiers are DevTools' bits (1 Alt, 2 Ctrl, 4 Meta, 8 Shift)."""
        down = {"type": "keyDown" if text else "rawKeyDown", "code": code, "key": key,
                "windowsVirtualKeyCode": key_code, "modifiers": modifiers}
        if text:
            down["text"] = text
            down["unmodifiedText"] = text
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", code=code, key=key, windowsVirtualKeyCode=key_code,
                  modifiers=modifiers)

    def key_held(self, code, key, key_code, repeats):
        """A key without text held down through repeats auto-repeated key-downs, then released."""
        for n in range(repeats + 1):
            self.call("Input.dispatchKeyEvent", type="rawKeyDown", code=code, key=key, windowsVirtualKeyCode=key_code,
                      autoRepeat=n > 0)
        self.call("Input.dispatchKeyEvent", type="keyUp", code=code, key=key, windowsVirtualKeyCode=key_code)

    def click(self, x, y, button="left"):
        self.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        self.call("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button=button, clickCount=1)
        self.call("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button=button, clickCount=1)

    def mouse(self, kind, x, y, button="none", **more):
        """One mouse event: mouseMoved, mousePressed, mouseReleased or mouseWheel (deltaY=...)."""
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button, **more)

    def close(self):
        self.ws.close()


class Browser:
    """A headless Chromium of its own: fresh profile, a free debugging port, stopped by pid."""

    def __init__(self, width=1280, height=1024, extra=()):
        self.profile = tempfile.mkdtemp(prefix="pscreen-chromium-")
        # Port 0: the browser takes a free one and writes it into the profile.
        args = ["chromium", "--headless=new", "--remote-debugging-port=0",
                "--remote-debugging-address=127.0.0.1", f"--user-data-dir={self.profile}",
                f"--window-size={width},{height}", "--force-device-scale-factor=1",
                "--disable-gpu", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--no-first-run", "--no-default-browser-check", "--disable-quic",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--disable-backgrounding-occluded-windows", "--mute-audio", *extra, "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.log = open(os.path.join(self.profile, "chromium.log"), "w")
        self.proc = subprocess.Popen(args, stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        self.port = wait_for("Chromium's DevTools port", self._port)
        wait_for("Chromium's DevTools answer", self._version)

    def _port(self):
        if self.proc.poll() is not None:
            raise DevToolsError(f"chromium ended with status {self.proc.returncode}")
        with open(os.path.join(self.profile, "DevToolsActivePort")) as f:
            first = f.readline().strip()
        return int(first) if first.isdigit() else None

    def _version(self):
        if self.proc.poll() is not None:
            raise DevToolsError(f"chromium ended with status {self.proc.returncode}")
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/version", timeout=5) as r:
            return json.load(r)

    def page(self):
        """The browser's first page target, connected."""
        def first_page():
            with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list", timeout=5) as r:
                pages = [t for t in json.load(r) if t.get("type") == "page"]
            return pages[0]["webSocketDebuggerUrl"] if pages else None
        page = Page(wait_for("a page of the browser", first_page))
        page.call("Runtime.enable")
        page.call("Page.enable")
        return page

    def pids(self):
        """The browser's processes: its own and every descendant."""
        children = {}
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as f:
                        fields = f.read().rsplit(")", 1)[1].split()
                    children.setdefault(int(fields[1]), []).append(int(entry))
                except OSError:
                    pass
        found, todo = [], [self.proc.pid]
        while todo:
            pid = todo.pop()
            found.append(pid)
            todo += children.get(pid, [])
        return found

    def stop(self):
        stop_process(self.proc, "chromium")
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


class Server:
    """scripts/web_server.py on a free port, stopped by pid."""

    def __init__(self, folder, root, isolation=True):
        # Port 0: the server takes a free one and says which on its first line.
        self.proc = subprocess.Popen(["python3", os.path.join(root, "scripts", "web_server.py"), folder, "0"]
                                     + ([] if isolation else ["--no-isolation"]), stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        self.line = b""
        self.url = wait_for("the web server's address", self._address)

    def _address(self):
        if self.proc.poll() is not None:
            raise DevToolsError(f"the web server ended with status {self.proc.returncode}")
        if select.select([self.proc.stdout], [], [], 0.5)[0]:
            chunk = os.read(self.proc.stdout.fileno(), 256)
            self.line += chunk
        if b"\n" not in self.line:
            return None
        words = self.line.split(b"\n")[0].decode().split()
        return words[-1] if words and words[-1].startswith("http://127.0.0.1:") else None

    def stop(self):
        stop_process(self.proc, "web server")
