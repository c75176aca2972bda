// The key and delay entry points, dispatching through the operation switch.
#include <chrono>
#include <thread>

#include "input/console.h"
#include "input/key_queue.h"
#include "input/key_scan.h"
#include "screen/delay.h"
#include "screen/key_events.h"
#include "screen/ticks.h"
#include "screen/graphics_context.h"
#include "screen/operation_switch.h"
#include "screen/presentation.h"
#include "screen/screen_thread.h"

using namespace pscreen;

namespace pscreen {

namespace {

// The code of a polled key string: one byte, or 255 and the extended code's high byte.
KeyCode code_of_polled(const std::string& k) {
    if (k.size() == 2) return static_cast<unsigned char>(k[1]) << 8 | 0xFF;
    return k.empty() ? 0 : static_cast<unsigned char>(k[0]);
}

}  // namespace

// A headless screen has no window to fill the queue: keys typed at the terminal, if standard
// input is one, take the window's place. Without a terminal nothing is read.
// A terminal tells neither releases nor modifiers: each key becomes a press and a release at once,
// its scan code that of the US key that types it.
void take_typed_keys() {
    for (std::string k = console_key_poll(); !k.empty(); k = console_key_poll()) {
        const KeyCode code = code_of_polled(k);
        const int32_t scan = scan_of_key_code(code);
        const uint64_t now = ticks_ms();
        key_event_down(scan, now);
        key_push(code);
        key_event_up(scan, now);
    }
}

}  // namespace pscreen

int32_t key_hit() {
    AnyThreadCall call;
    return operation_switch.key_hit ? operation_switch.key_hit() : console_key_hit();
}

KeyCode key_wait() {
    if (refused_off_screen_thread("key_wait")) return 0;
    if (operation_switch.key_wait) return operation_switch.key_wait();
    // Console: a key typed at the terminal, or 0 at once when there is none to wait on.
    if (!console_has_terminal()) return 0;
    for (;;) {
        const std::string k = console_key_poll();
        if (!k.empty()) return code_of_polled(k);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

namespace pscreen {

std::string key_poll_text() { return operation_switch.key_poll ? operation_switch.key_poll() : console_key_poll(); }

}  // namespace pscreen

void pause_exact_ms(int32_t ms) {
    if (refused_off_screen_thread("pause_exact_ms")) return;
    yield_to_host();
    pause_exactly(ms, host_sleep_ms);
}

void pause_ms(int32_t ms) {
    if (refused_off_screen_thread("pause_ms")) return;
    if (operation_switch.pause_ms) operation_switch.pause_ms(ms);
    else console_pause_ms(ms);
}
