// A test program for the Wine run: opens the screen as the demonstration does and reports, one line
// each on standard output, what a test driving it from outside cannot see in the window: the back
// end that started, the window's client size, the screen-saver setting around the screen's life,
// every polled key as hex bytes and every change of key_down. Ends on a close request (or Alt+F4).
#include <fcntl.h>
#include <io.h>

#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "input/key_queue.h"
#include "pscreen/errors.h"
#include "screen/driver_choice.h"
#include "screen/window_title.h"
#include "present/windows/win_window.h"
#include "screen/graphics_context.h"
#include "screen/screen.h"

using namespace pscreen;

namespace {

void report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int screen_saver_active() {
    BOOL active = FALSE;
    if (!SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0)) return -1;
    return active ? 1 : 0;
}

}  // namespace

int main() {
    // Plain line ends, as the shell reading the report expects.
    _setmode(_fileno(stdout), _O_BINARY);
    report("saver-before %d", screen_saver_active());
    // PROBE_FLAGS: open flags other than the demonstration's 0, such as SCREEN_OPENGL (2).
    const char* flags = std::getenv("PROBE_FLAGS");
    if (screen_open(18, 8, 2, flags ? std::atoi(flags) : 0, 0) != 0) {
        report("open failed %d %s", last_error(), pscreen_error_text());
        return 1;
    }
    report("driver %s", current_context->driver->name);
    RECT client{0, 0, 0, 0};
    if (windows_window.window) GetClientRect(windows_window.window, &client);
    report("client %ld %ld", client.right - client.left, client.bottom - client.top);
    report("saver-open %d", screen_saver_active());
    report("ready");

    uint8_t previous[128] = {};
    for (;;) {
        const std::string key = key_poll_text();
        if (!key.empty()) {
            std::string hex;
            for (const char c : key) {
                char byte[3];
                std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(c));
                hex += byte;
            }
            report("key %s", hex.c_str());
            if (key == "\xff\x6b") break;
        }
        uint8_t now[128];
        auto_lock();
        std::memcpy(now, current_context->key_down, sizeof now);
        auto_unlock();
        for (int i = 0; i < 128; ++i)
            if (now[i] != previous[i]) report("%s %02x", now[i] ? "down" : "up", i);
        std::memcpy(previous, now, sizeof previous);
        screen_flip();  // an OpenGL screen takes its window messages here
        Sleep(2);
    }
    screen_close();
    report("saver-after %d", screen_saver_active());
    return 0;
}
