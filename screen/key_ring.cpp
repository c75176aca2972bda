// The key ring. The update thread holds the presentation lock while it pushes; readers, on the
// screen's thread or any other, take it here, and the keys typed at the terminal of a headless
// screen are pushed under it too.
#include "screen/key_ring.h"

#include "screen/key_events.h"

namespace pscreen {

KeyQueue key_queue{};

namespace {

// The oldest pending code (0 when none), taken from the ring unless keep_one is set and it equals
// kept. The caller holds the lock.
KeyCode pop_oldest(bool keep_one, KeyCode kept) {
    if (key_queue.read_index == key_queue.write_index) return 0;
    const KeyCode code = key_queue.slots[key_queue.read_index];
    if (!keep_one || code != kept) key_queue.read_index = (key_queue.read_index + 1) % KEY_QUEUE_SLOTS;
    return code;
}

}  // namespace

void take_program_thread_keys() {
    const GraphicsContext* ctx = current_context;
    if (ctx && ctx->driver && ctx->driver->take_keys) ctx->driver->take_keys();
}

void key_push(KeyCode code) {
    key_queue.slots[key_queue.write_index] = code;
    const int32_t next = (key_queue.write_index + 1) % KEY_QUEUE_SLOTS;
    if (next == key_queue.read_index) key_queue.read_index = (next + 1) % KEY_QUEUE_SLOTS;
    key_queue.write_index = next;
    key_queue.arrived = 1;
    key_events_note_code(code);
}

int32_t key_arrived() {
    InputLock lock;
    take_program_thread_keys();
    const int32_t was = key_queue.arrived;
    key_queue.arrived = 0;
    return was;
}

KeyCode key_take() {
    InputLock lock;
    take_program_thread_keys();
    const KeyCode code = pop_oldest(false, 0);
    key_arrived();
    return code;
}

KeyCode key_take_unless(KeyCode kept) {
    InputLock lock;
    take_program_thread_keys();
    return pop_oldest(true, kept);
}

}  // namespace pscreen
