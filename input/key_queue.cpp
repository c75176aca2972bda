// The key ring and the program thread's operations on it. Every access to the ring happens under
// the presentation lock: the update thread holds it while it pushes, the readers take it here.
#include "input/key_queue.h"

#include <chrono>
#include <thread>

#include "input/console.h"
#include "present/driver.h"
#include "screen/graphics_context.h"
#include "screen/operation_switch.h"
#include "screen/screen.h"

KeyQueue key_queue{};

namespace {

// The code of a polled key string: one byte, or 255 and the extended code's high byte.
KeyCode code_of_polled(const std::string& k) {
    if (k.size() == 2) return static_cast<unsigned char>(k[1]) << 8 | 0xFF;
    return k.empty() ? 0 : static_cast<unsigned char>(k[0]);
}

// A headless screen has no window to fill the queue: keys typed at the terminal, if standard
// input is one, take the window's place. Without a terminal nothing is read.
void take_terminal_keys() {
    const GraphicsContext* ctx = current_context;
    if (!ctx || ctx->driver != &NULL_DRIVER) return;
    for (std::string k = console_key_poll(); !k.empty(); k = console_key_poll()) key_push(code_of_polled(k));
}

}  // namespace

void key_push(KeyCode code) {
    key_queue.slots[key_queue.write_index] = code;
    const int32_t next = (key_queue.write_index + 1) % KEY_QUEUE_SLOTS;
    if (next == key_queue.read_index) key_queue.read_index = (next + 1) % KEY_QUEUE_SLOTS;
    key_queue.write_index = next;
    key_queue.arrived = 1;
}

int32_t key_arrived() {
    take_terminal_keys();
    auto_lock();
    const int32_t was = key_queue.arrived;
    key_queue.arrived = 0;
    auto_unlock();
    return was;
}

KeyCode key_take() {
    take_terminal_keys();
    auto_lock();
    KeyCode code = 0;
    if (key_queue.read_index != key_queue.write_index) {
        code = key_queue.slots[key_queue.read_index];
        key_queue.read_index = (key_queue.read_index + 1) % KEY_QUEUE_SLOTS;
    }
    key_arrived();  // last step: its unlock releases the lock taken above
    return code;
}

int32_t graphics_key_hit() {
    take_terminal_keys();
    auto_lock();
    const int32_t pending = key_queue.read_index != key_queue.write_index ? 1 : 0;
    auto_unlock();
    return pending;
}

KeyCode graphics_key_wait() {
    if (!current_context) return 0;
    KeyCode code;
    do {
        code = key_take();
        pause_ms(20);
    } while (code == 0);
    return code;
}

std::string graphics_key_poll() {
    if (!current_context) return {};
    const KeyCode code = key_take();
    if (code == 0) return {};
    if (code <= 255) return std::string(1, static_cast<char>(code));
    return std::string{'\xFF', static_cast<char>((code >> 8) & 0xFF)};
}

void pause_watching(int32_t ms, bool (*key_came)()) {
    using std::chrono::milliseconds;
    if (ms == -1) {
        while (!key_came()) std::this_thread::sleep_for(milliseconds(50));
        return;
    }
    if (ms <= 0) return;
    if (ms >= 100) {
        do {
            if (key_came()) return;
            std::this_thread::sleep_for(milliseconds(50));
            ms -= 50;
        } while (ms > 50);
    }
    std::this_thread::sleep_for(milliseconds(ms));
}

void graphics_pause_ms(int32_t ms) {
    pause_watching(ms, [] { return key_arrived() == 1; });
}

int32_t key_hit() { return operation_switch.key_hit ? operation_switch.key_hit() : console_key_hit(); }

KeyCode key_wait() {
    if (operation_switch.key_wait) return operation_switch.key_wait();
    // Console: a key typed at the terminal, or 0 at once when there is none to wait on.
    if (!console_has_terminal()) return 0;
    for (;;) {
        const std::string k = console_key_poll();
        if (!k.empty()) return code_of_polled(k);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string key_poll_text() { return operation_switch.key_poll ? operation_switch.key_poll() : console_key_poll(); }

void pause_ms(int32_t ms) {
    if (operation_switch.pause_ms) operation_switch.pause_ms(ms);
    else console_pause_ms(ms);
}

int32_t string_compare(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}
