// Terminal keys on POSIX: raw, unechoed reads from standard input while it is a terminal. The
// terminal's mode is given back at exit and when a signal ends the process.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "input/console.h"
#include "input/key_queue.h"
#include "input/terminal_keys.h"
#include "pscreen/version.h"
#include "screen/delay.h"
#include "screen/presentation.h"

namespace pscreen {

namespace {

// The terminal as the console keys see it: its mode before the switch, and the bytes read from it.
struct TerminalState {
    termios saved_mode;
    // Set once the terminal is switched; read by the signal handler.
    volatile sig_atomic_t raw_mode = 0;
    // Bytes read from the terminal and not yet decoded into keys.
    uint8_t pending[64];
    size_t pending_count = 0;
};
TerminalState terminal;

// The signals that end a process by default and that a user or a crash may send while the
// terminal is switched. SIGKILL cannot be caught; the terminal then stays as it is.
constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// The signals of a crash, each with the line that says so: the one sign a user sees of a fault in
// a program whose window simply vanishes, and what a bug report needs first.
struct CrashSignal {
    int number;
    const char* name;
    const char* meaning;
};
constexpr CrashSignal CRASH_SIGNALS[] = {
    {SIGSEGV, "SIGSEGV", "invalid memory access"},
    {SIGBUS, "SIGBUS", "bus error"},
    {SIGFPE, "SIGFPE", "arithmetic fault"},
    {SIGILL, "SIGILL", "illegal instruction"},
    {SIGABRT, "SIGABRT", "aborted"},
};

void restore_terminal() {
    if (terminal.raw_mode) tcsetattr(STDIN_FILENO, TCSANOW, &terminal.saved_mode);
    terminal.raw_mode = 0;
}

// Appends text to line at *used, cut to fit; no library call, so the signal handler may use it.
void append(char* line, size_t size, size_t* used, const char* text) {
    while (*text != '\0' && *used + 1 < size) line[(*used)++] = *text++;
}

// One line on standard error, "pscreen 1.2.3: fatal signal SIGSEGV (invalid memory access)",
// composed on the stack and written at once: async-signal-safe.
void report_crash(int signal_number) {
    for (const CrashSignal& c : CRASH_SIGNALS) {
        if (c.number != signal_number) continue;
        char line[128];
        size_t used = 0;
        for (const char* part : {"pscreen " PSCREEN_VERSION_STRING ": fatal signal ", c.name, " (", c.meaning, ")"})
            append(line, sizeof line, &used, part);
        line[used++] = '\n';
        ssize_t ignored = write(STDERR_FILENO, line, used);
        (void)ignored;
        return;
    }
}

// Async-signal-safe: tcsetattr, write and raise only. The action was reset to the default on
// entry, so the raised signal ends the process as it would have without this handler once it
// returns.
void restore_and_reraise(int signal_number) {
    const int saved_errno = errno;
    if (terminal.raw_mode) tcsetattr(STDIN_FILENO, TCSANOW, &terminal.saved_mode);
    terminal.raw_mode = 0;
    report_crash(signal_number);
    raise(signal_number);
    errno = saved_errno;
}

// Only signals still at their default action are taken over: an ignored signal (nohup) stays
// ignored, and a handler the program (or a sanitizer) installed itself stays in charge.
void catch_signal(int s) {
    struct sigaction current {};
    if (sigaction(s, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = restore_and_reraise;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(s, &action, nullptr);
}

void catch_ending_signals() {
    for (int s : ENDING_SIGNALS) catch_signal(s);
}

// Keys typed are read byte by byte and not echoed; Ctrl+C still interrupts. A process in the
// background leaves the terminal alone: changing its mode would stop the process (SIGTTOU).
bool terminal_ready() {
    if (terminal.raw_mode) return true;
    if (!isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) != getpgrp()) return false;
    if (tcgetattr(STDIN_FILENO, &terminal.saved_mode) != 0) return false;
    termios raw = terminal.saved_mode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    static bool exit_handler_registered = false;
    if (!exit_handler_registered) {
        exit_handler_registered = true;
        std::atexit(restore_terminal);
        catch_ending_signals();
    }
    terminal.raw_mode = 1;  // before the switch, so a signal arriving during it still restores
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        terminal.raw_mode = 0;
        return false;
    }
    return true;
}

bool byte_waiting(int timeout_ms) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, timeout_ms) > 0 && (p.revents & POLLIN);
}

void read_waiting(int timeout_ms) {
    if (terminal.pending_count == sizeof terminal.pending || !byte_waiting(timeout_ms)) return;
    const ssize_t got =
        read(STDIN_FILENO, terminal.pending + terminal.pending_count, sizeof terminal.pending - terminal.pending_count);
    if (got > 0) terminal.pending_count += static_cast<size_t>(got);
}

// The next key typed, 0 when none. A key's bytes may arrive apart: the rest is awaited briefly.
KeyCode next_key() {
    read_waiting(0);
    while (terminal.pending_count > 0) {
        TerminalKey key = terminal_key_decode(terminal.pending, terminal.pending_count, false);
        if (key.used == 0) {
            const size_t before = terminal.pending_count;
            read_waiting(10);
            if (terminal.pending_count != before) continue;
            key = terminal_key_decode(terminal.pending, terminal.pending_count, true);  // nothing more came
        }
        terminal.pending_count -= key.used;
        std::memmove(terminal.pending, terminal.pending + key.used, terminal.pending_count);
        if (key.code != 0) return key.code;
    }
    return 0;
}

}  // namespace

void catch_crash_signals() {
    for (const CrashSignal& c : CRASH_SIGNALS) catch_signal(c.number);
}

bool console_has_terminal() { return terminal_ready(); }

std::string console_key_poll() {
    if (!terminal_ready()) return {};
    const KeyCode code = next_key();
    if (code == 0) return {};
    if (code <= 255) return std::string(1, static_cast<char>(code));
    return std::string{'\xFF', static_cast<char>((code >> 8) & 0xFF)};
}

int32_t console_key_hit() { return terminal_ready() && (terminal.pending_count > 0 || byte_waiting(0)) ? 1 : 0; }

void console_pause_ms(int32_t ms) {
    // Without a terminal no key can come: waiting for one would only hang.
    if (ms == -1 && !console_key_hit() && !console_has_terminal()) return;
    pause_watching(ms, [] { return console_key_hit() != 0; });
}

}  // namespace pscreen
