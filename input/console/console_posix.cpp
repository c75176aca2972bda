// Terminal keys on POSIX: raw, unechoed reads from standard input while it is a terminal.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "input/console.h"
#include "input/key_queue.h"

namespace {

termios saved_mode;
bool raw_mode = false;

void restore_terminal() {
    if (raw_mode) tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    raw_mode = false;
}

// Keys typed are read byte by byte and not echoed; Ctrl+C still interrupts. Restored at exit.
bool terminal_ready() {
    if (raw_mode) return true;
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_mode) != 0) return false;
    termios raw = saved_mode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
    raw_mode = true;
    std::atexit(restore_terminal);
    return true;
}

bool byte_waiting(int timeout_ms) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, timeout_ms) > 0 && (p.revents & POLLIN);
}

int read_byte(int timeout_ms) {
    if (!byte_waiting(timeout_ms)) return -1;
    unsigned char c;
    return read(STDIN_FILENO, &c, 1) == 1 ? c : -1;
}

}  // namespace

bool console_has_terminal() { return terminal_ready(); }

std::string console_key_poll() {
    if (!terminal_ready()) return {};
    int c = read_byte(0);
    if (c < 0 || c == 0) return {};
    if (c == 27 && byte_waiting(5)) {
        // Cursor keys arrive as ESC [ A..D; report them as the PC extended codes.
        int b = read_byte(0);
        if (b == '[' || b == 'O') {
            int k = read_byte(5);
            switch (k) {
                case 'A': return std::string{'\xFF', 'H'};
                case 'B': return std::string{'\xFF', 'P'};
                case 'C': return std::string{'\xFF', 'M'};
                case 'D': return std::string{'\xFF', 'K'};
                case 'H': return std::string{'\xFF', 'G'};
                case 'F': return std::string{'\xFF', 'O'};
                default: break;
            }
        }
        while (read_byte(0) >= 0) {
        }
    }
    return std::string(1, static_cast<char>(c));
}

int32_t console_key_hit() { return terminal_ready() && byte_waiting(0) ? 1 : 0; }

void console_pause_ms(int32_t ms) {
    // Without a terminal no key can come: waiting for one would only hang.
    if (ms == -1 && !console_key_hit() && !console_has_terminal()) return;
    pause_watching(ms, [] { return console_key_hit() != 0; });
}
