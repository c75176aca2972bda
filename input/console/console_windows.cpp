// Console keys on Windows through the C runtime's keyboard functions.
#include <conio.h>
#include <io.h>
#include <stdio.h>

#include <chrono>
#include <thread>

#include "input/console.h"

namespace {
bool has_console() { return _isatty(_fileno(stdin)) != 0; }
}  // namespace

bool console_has_terminal() { return has_console(); }

std::string console_key_poll() {
    if (!has_console() || !_kbhit()) return {};
    int c = _getch();
    if (c == 0 || c == 0xE0) {
        int s = _getch();
        return std::string{'\xFF', static_cast<char>(s)};
    }
    return std::string(1, static_cast<char>(c));
}

int32_t console_key_hit() { return has_console() && _kbhit() ? 1 : 0; }

void console_pause_ms(int32_t ms) {
    using std::chrono::milliseconds;
    if (ms == -1) {
        // Without a terminal no key can come: waiting would only hang.
        if (!console_key_hit() && !console_has_terminal()) return;
        while (!console_key_hit()) std::this_thread::sleep_for(milliseconds(50));
        return;
    }
    if (ms <= 0) return;
    if (ms >= 100) {
        do {
            if (console_key_hit()) return;
            std::this_thread::sleep_for(milliseconds(50));
            ms -= 50;
        } while (ms > 50);
    }
    std::this_thread::sleep_for(milliseconds(ms));
}
