// The public gamepad operations: the slots as the platform's device part keeps them.
#include "input/pads.h"
#include "pscreen/pad.h"

using namespace pscreen;

int32_t pad_count(void) {
    pads_lock();
    pads_poll();
    int32_t count = 0;
    for (int32_t i = 0; i < PSCREEN_PAD_SLOTS; ++i)
        if (pad_slots[i].connected) count = i + 1;
    pads_unlock();
    return count;
}

int32_t pad_read(int32_t index, PscreenPad* pad) {
    PscreenPad read{};
    if (index >= 0 && index < PSCREEN_PAD_SLOTS) {
        pads_lock();
        pads_poll();
        read = pad_slots[index];
        pads_unlock();
    }
    if (!read.connected) read = PscreenPad{};
    if (pad) *pad = read;
    return read.connected ? 1 : 0;
}
