// The graphics versions of the key, key-held and delay operations, reading the key ring and the
// back end's key map.
#include "screen/delay.h"
#include "screen/graphics_operations.h"
#include "screen/graphics_context.h"
#include "screen/key_ring.h"
#include "screen/presentation.h"

namespace pscreen {

int32_t graphics_key_hit() {
    yield_to_host();
    InputLock lock;
    take_program_thread_keys();
    return key_queue.read_index != key_queue.write_index ? 1 : 0;
}

KeyCode graphics_key_wait() {
    if (!current_context) return 0;
    KeyCode code;
    do {
        code = key_take();
        graphics_pause_ms(20);
    } while (code == 0);
    return code;
}

std::string graphics_key_poll() {
    if (!current_context) return {};
    yield_to_host();
    const KeyCode code = key_take();
    if (code == 0) return {};
    if (code <= 255) return std::string(1, static_cast<char>(code));
    return std::string{'\xFF', static_cast<char>((code >> 8) & 0xFF)};
}

void graphics_pause_ms(int32_t ms) {
    yield_to_host();
    pause_watching(
        ms, [] { return key_arrived() == 1; }, host_sleep_ms);
}

int32_t graphics_key_held(int32_t scan) {
    GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->key_down || scan < 0 || scan >= 128) return 0;
    InputLock lock;
    return ctx->key_down[scan] ? 1 : 0;
}

}  // namespace pscreen
