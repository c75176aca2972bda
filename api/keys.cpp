// The public key operations that the runtime's own do not already provide.
#include <string>

#include "input/key_queue.h"
#include "screen/graphics_context.h"
#include "screen/graphics_operations.h"
#include "screen/key_events.h"
#include "screen/operation_switch.h"
#include "screen/presentation.h"
#include "screen/screen_thread.h"

using namespace pscreen;

int32_t key_poll(void) {
    AnyThreadCall call;
    const std::string key = key_poll_text();
    if (key.empty()) return 0;
    if (key.size() == 2) return static_cast<unsigned char>(key[1]) << 8 | 0xFF;
    return static_cast<unsigned char>(key[0]);
}

int32_t key_held(int32_t scan) {
    AnyThreadCall call;
    return operation_switch.key_held ? operation_switch.key_held(scan) : 0;
}

int32_t key_state(uint8_t* states, int32_t count) {
    AnyThreadCall call;
    return graphics_key_state(states, count);
}

int32_t key_event_poll(PscreenKeyEvent* event) {
    AnyThreadCall call;
    // A page without threads fills the queue only when its host has a turn.
    if (current_context) yield_to_host();
    KeyEvent taken{};
    if (!key_event_take(&taken)) return 0;
    if (event) *event = PscreenKeyEvent{taken.scan, taken.down, taken.repeat, taken.code, taken.ticks_ms};
    return 1;
}

int32_t key_events_dropped(void) {
    AnyThreadCall call;
    return key_events_dropped_total();
}
