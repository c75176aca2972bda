// Opens the screen in a window and prints every key that the key poll returns, as hex bytes, one
// line per key, until it is killed. The key-table end-to-end test types at it through X.
#include <cstdio>
#include <string>

#include "input/key_queue.h"
#include "screen/screen.h"

using namespace pscreen;

int main() {
    // No switching: Alt+Enter must be swallowed without changing the window.
    if (screen_open(18, 8, 2, SCREEN_NO_SWITCH, 0) != 0) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        const std::string key = key_poll_text();
        if (!key.empty()) {
            for (const char c : key) std::printf("%02x", static_cast<unsigned char>(c));
            std::printf("\n");
            std::fflush(stdout);
        }
        pause_ms(5);
    }
}
