"""Runs the program on a pseudo-terminal, as a user's shell does, and checks what it leaves behind.

Usage: terminal.py CUBE
Headless, a key typed at the terminal ends the program with status 0; Ctrl+C, SIGTERM and SIGHUP
end it by their signal; a crash signal too, after one line naming it; every way, the terminal is
back in its line mode with echo afterwards. Keys typed at the key-event probe come as key events.
"""
import os
import pty
import re
import select
import signal
import sys
import termios
import time

LINE_MODE = termios.ICANON | termios.ECHO


def local_flags(master):
    # On Linux the master reports the terminal's (the slave's) mode.
    return termios.tcgetattr(master)[3]


def start(cube, with_display_driver):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "SCREEN_DRIVER", "WAYLAND_DISPLAY")}
    if with_display_driver:
        env["SCREEN_DRIVER"] = "null"
    pid, master = pty.fork()
    if pid == 0:
        os.execve(cube, [cube], env)
    return pid, master


def drain(master, output):
    try:
        while True:
            ready, _, _ = select.select([master], [], [], 0)
            if not ready:
                return
            data = os.read(master, 4096)
            if not data:
                return
            output += data
    except OSError:
        return


def wait_raw(pid, master, what):
    """Waits until the program has switched the terminal to its key mode."""
    end = time.monotonic() + 20
    while time.monotonic() < end:
        if local_flags(master) & LINE_MODE == 0:
            return
        if os.waitpid(pid, os.WNOHANG)[0] == pid:
            sys.exit(f"FAIL: {what}: the program ended before reading the terminal")
        time.sleep(0.02)
    sys.exit(f"FAIL: {what}: the terminal never left line mode")


def wait_end(pid, master, what, output):
    end = time.monotonic() + 20
    while time.monotonic() < end:
        drain(master, output)
        done, status = os.waitpid(pid, os.WNOHANG)
        if done == pid:
            drain(master, output)
            return status
        time.sleep(0.02)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    sys.exit(f"FAIL: {what}: the program did not end")


def run(cube, what, headless, act, expect, said=None):
    pid, master = start(cube, headless)
    output = bytearray()
    try:
        wait_raw(pid, master, what)
        act(pid, master)
        status = wait_end(pid, master, what, output)
        if expect == 0:
            ok = os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0
        else:
            ok = os.WIFSIGNALED(status) and os.WTERMSIG(status) == expect
        if not ok:
            sys.exit(f"FAIL: {what}: wait status {status:#x}, expected "
                     + ("exit 0" if expect == 0 else signal.Signals(expect).name))
        if local_flags(master) & LINE_MODE != LINE_MODE:
            sys.exit(f"FAIL: {what}: the terminal was left without line mode or echo")
        if said is not None and not re.search(said, output.decode("latin-1")):
            sys.exit(f"FAIL: {what}: no line matching {said!r} in the output {bytes(output)!r}")
        print(f"-- {what}: ended as expected, terminal restored")
    finally:
        os.close(master)


def typed(data):
    return lambda pid, master: os.write(master, data)


def sent(sig):
    return lambda pid, master: os.kill(pid, sig)


def main():
    cube = sys.argv[1]
    run(cube, "headless, a typed key", True, typed(b"q"), 0)
    run(cube, "headless, the Up arrow", True, typed(b"\x1b[A"), 0)
    run(cube, "headless, Ctrl+C", True, typed(b"\x03"), signal.SIGINT)
    run(cube, "headless, SIGTERM", True, sent(signal.SIGTERM), signal.SIGTERM)
    run(cube, "headless, SIGHUP", True, sent(signal.SIGHUP), signal.SIGHUP)
    # A sanitizer build keeps the crash signals it handles itself; SIGABRT it leaves to the program.
    run(cube, "headless, SIGABRT", True, sent(signal.SIGABRT), signal.SIGABRT,
        r"(^|\n)pscreen [0-9]+\.[0-9]+\.[0-9]+: fatal signal SIGABRT \(aborted\)\r?\n")
    run(cube, "no display, Ctrl+C", False, typed(b"\x03"), signal.SIGINT)
    run(cube, "no display, a typed key", False, typed(b"x"), 0)
    # Key events from the terminal: each key a press and a release at once, with the scan code of
    # the US key; Esc ends the probe.
    probe = os.path.join(os.path.dirname(cube), "tests", "key_events_probe")
    run(probe, "headless, key events", True, typed(b"a\x1b[A\x1b"), 0,
        r"E 01e 1 0 61\r?\nE 01e 0 0 0\r?\nE 148 1 0 48ff\r?\nE 148 0 0 0\r?\nE 001 1 0 1b\r?\n")
    print("PASS")


main()
