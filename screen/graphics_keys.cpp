// The graphics versions of the key, key-held and delay operations, reading the key ring and the
// back end's key map.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "screen/delay.h"
#include "screen/graphics_operations.h"
#include "screen/graphics_context.h"
#include "screen/key_events.h"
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
        // key_take has just cleared the arrival flag, so this pause watches for keys pushed since.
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

namespace {

// The single-byte codes that stood, before the E0 keys had codes of their own, for the grey key as
// well: Enter, Ctrl, Alt and the grey cursor block, whose keypad twins share the byte.
constexpr int32_t GREY_TWINS[] = {0x1C, 0x1D, 0x38, 0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53};

bool has_grey_twin(int32_t scan) {
    return std::find(std::begin(GREY_TWINS), std::end(GREY_TWINS), scan) != std::end(GREY_TWINS);
}

// Bytes of the back end's 128-byte map that other keys of the full table share (keypad / and the
// main slash, keypad * and Print Screen, Num Lock and Pause, the Windows keys): the events alone
// tell them.
bool shared_in_key_map(int32_t scan) {
    return scan == 0x35 || scan == 0x37 || scan == 0x45 || (scan >= 0x5B && scan <= 0x5D);
}

// Held by the events, or, for a grey key's byte, by its twin, or by the back end's map of bytes.
// The caller holds the lock.
bool held_now(const GraphicsContext* ctx, int32_t scan) {
    if (scan <= 0 || scan >= SCAN_CODE_COUNT) return false;
    if (key_event_held(scan)) return true;
    if (scan >= SCAN_E0) return false;
    if (has_grey_twin(scan) && key_event_held(scan + SCAN_E0)) return true;
    return ctx && ctx->key_down && scan < 128 && !shared_in_key_map(scan) && ctx->key_down[scan];
}

}  // namespace

int32_t graphics_key_held(int32_t scan) {
    GraphicsContext* ctx = current_context;
    if (!ctx || scan <= 0 || scan >= SCAN_CODE_COUNT) return 0;
    InputLock lock;
    return held_now(ctx, scan) ? 1 : 0;
}

int32_t graphics_key_state(uint8_t* states, int32_t count) {
    if (!states || count <= 0) return 0;
    GraphicsContext* ctx = current_context;
    const int32_t known = count < SCAN_CODE_COUNT ? count : SCAN_CODE_COUNT;
    {
        InputLock lock;
        for (int32_t scan = 0; scan < known; ++scan) states[scan] = ctx && held_now(ctx, scan) ? 1 : 0;
    }
    std::memset(states + known, 0, static_cast<size_t>(count - known));
    return count;
}

}  // namespace pscreen
