// The ring of pending key codes: the window thread pushes (screen/presentation.h), the program
// thread takes. Every access happens under the presentation lock.
#pragma once

#include <cstdint>
#include <string>

#include "screen/presentation.h"

namespace pscreen {

inline constexpr int KEY_QUEUE_SLOTS = 16;

struct KeyQueue {
    int32_t write_index;
    int32_t read_index;
    int32_t arrived;
    KeyCode slots[KEY_QUEUE_SLOTS];
};

// The process's queue; never reset by opening or closing a screen.
extern KeyQueue key_queue;

// Lets the open screen's back end push the keys it takes itself (its take_keys) at a read of the
// queue, under the lock the reader holds; nothing without a screen.
void take_program_thread_keys();
// Takes the oldest pending code (0 when empty) and clears the arrival flag, under the lock.
KeyCode key_take();
// Takes the oldest pending code (0 when empty) unless it equals kept, which stays queued and is
// returned; under the lock. Leaves the arrival flag alone.
KeyCode key_take_unless(KeyCode kept);
// Returns and clears the arrival flag, under the lock.
int32_t key_arrived();

// Graphics versions of the key and delay operations, installed in the operation switch while a
// screen is open.
// 1 when a code is pending; takes nothing.
int32_t graphics_key_hit();
// Waits for a non-zero code, checking every 20 ms; 0 at once when no screen is open.
KeyCode graphics_key_wait();
// The next key as 0, 1 or 2 bytes (255, S for extended keys); never waits.
std::string graphics_key_poll();
// Sleeps ms by the shared delay rules, watching the arrival flag.
void graphics_pause_ms(int32_t ms);

}  // namespace pscreen
