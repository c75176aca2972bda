// Console keys on Windows through the C runtime's keyboard functions.
#include <conio.h>
#include <io.h>
#include <stdio.h>

#include "input/console.h"
#include "input/key_queue.h"
#include "screen/delay.h"
#include "screen/presentation.h"

namespace pscreen {

namespace {
bool has_console() { return _isatty(_fileno(stdin)) != 0; }
}  // namespace

bool console_has_terminal() { return has_console(); }

// Windows reports a crash through its own error reporting; the C runtime's signals are left alone.
void catch_crash_signals() {}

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
    // Without a terminal no key can come: waiting for one would only hang.
    if (ms == -1 && !console_key_hit() && !console_has_terminal()) return;
    pause_watching(ms, [] { return console_key_hit() != 0; });
}

}  // namespace pscreen
