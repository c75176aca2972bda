"""Runs a program on a pseudo-terminal, as a user's shell does, kills its display server under it,
and checks that it ends with status 0 and leaves the terminal in the mode it found.

Usage: killed_on_terminal.py SERVER_PID READY_COMMAND PROGRAM [ARGS...]
READY_COMMAND is a shell command that succeeds once the program shows its window; the server is
killed (SIGKILL) only then. Every wait is for a condition, with a deadline of E2E_WAIT seconds.
"""
import os
import pty
import select
import signal
import subprocess
import sys
import termios
import time

WAIT = float(os.environ.get("E2E_WAIT", "60"))


def local_flags(master):
    # On Linux the master reports the terminal's (the slave's) mode.
    return termios.tcgetattr(master)[3]


def drain(master, output):
    try:
        while select.select([master], [], [], 0)[0]:
            data = os.read(master, 4096)
            if not data:
                return
            output += data
    except OSError:
        return


def fail(what, output):
    sys.exit(f"FAIL: {what}; the program printed {bytes(output)!r}")


def main():
    server, ready, program = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    pid, master = pty.fork()
    if pid == 0:
        os.execvp(program[0], program)
    output = bytearray()
    try:
        mode_before = local_flags(master)
        end = time.monotonic() + WAIT
        while subprocess.run(ready, shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
            drain(master, output)
            if os.waitpid(pid, os.WNOHANG)[0] == pid:
                fail("the program ended before it showed its window", output)
            if time.monotonic() > end:
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
                fail("the program showed no window", output)
            time.sleep(0.05)
        os.kill(server, signal.SIGKILL)
        end = time.monotonic() + WAIT
        while True:
            drain(master, output)
            done, status = os.waitpid(pid, os.WNOHANG)
            if done == pid:
                break
            if time.monotonic() > end:
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
                fail("the program did not end after its server was killed", output)
            time.sleep(0.02)
        drain(master, output)
        if not (os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0):
            fail(f"wait status {status:#x}, expected exit 0", output)
        if local_flags(master) != mode_before:
            fail("the terminal was left in another mode than it had", output)
        print("-- the terminal is in the mode it had")
    finally:
        os.close(master)


main()
