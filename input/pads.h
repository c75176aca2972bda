// The pad slots behind pad_count and pad_read, under a mutex of their own (pads need no screen).
// Each platform's device part (input/pads/) fills them: pads_poll, called under the mutex at
// each read, looks for pads plugged in or out and takes what the devices reported; a browser
// page instead sets its slots as its frames read the Gamepad API.
#pragma once

#include <cstdint>

#include "pscreen/pad.h"

namespace pscreen {

// The slots, guarded by pads_lock.
extern PscreenPad pad_slots[PSCREEN_PAD_SLOTS];
// Takes and releases the slots' mutex.
void pads_lock();
void pads_unlock();

// The platform's device part: brings every slot up to date. Caller holds the mutex.
void pads_poll();

// Sets slot index (0..PSCREEN_PAD_SLOTS-1) to pad, or empties it when pad is null; takes the mutex.
void pad_slot_set(int32_t index, const PscreenPad* pad);

// Copies name into the pad's name, cut to fit and terminated.
void pad_set_name(PscreenPad& pad, const char* name);

}  // namespace pscreen
