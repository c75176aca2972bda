// The pad slots; see pads.h.
#include "input/pads.h"

#include <cstring>
#include <mutex>

namespace pscreen {

namespace {
// Holds the pad table and the one mutex over it; pad_slot_set locks that mutex itself, so code
// already between pads_lock and pads_unlock must not call it.
std::mutex pads_mutex;
}  // namespace

PscreenPad pad_slots[PSCREEN_PAD_SLOTS]{};

void pads_lock() { pads_mutex.lock(); }
void pads_unlock() { pads_mutex.unlock(); }

void pad_slot_set(int32_t index, const PscreenPad* pad) {
    if (index < 0 || index >= PSCREEN_PAD_SLOTS) return;
    std::lock_guard<std::mutex> hold(pads_mutex);
    pad_slots[index] = pad ? *pad : PscreenPad{};
    // The argument alone decides this, whatever connected value the copied pad carried.
    pad_slots[index].connected = pad ? 1 : 0;
}

void pad_set_name(PscreenPad& pad, const char* name) {
    std::memset(pad.name, 0, sizeof pad.name);
    if (name) std::strncpy(pad.name, name, sizeof pad.name - 1);
}

}  // namespace pscreen
