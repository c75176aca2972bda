// The key-event queue: every press, auto-repeat and release the window saw, with its PC set-1 scan
// code (0x100 + code for keys sent with the E0 prefix), beside the key-code ring of key_ring.h.
//
// A back end (its window thread, holding the presentation lock as for key_push) calls:
//   key_event_down(scan, ticks)  for a key going down, and again for each of its auto-repeats,
//                                before it lets the translation queue the key's code(s);
//   key_event_up(scan, ticks)    for a key coming up;
//   key_events_release_all(ticks) when the window loses the focus (window_on_activate does it).
// The program side takes the events under the InputLock.
#pragma once

#include <cstdint>

#include "screen/presentation.h"

namespace pscreen {

// Scan codes run 0 to SCAN_CODE_COUNT - 1: set-1 codes below 0x80, E0 keys at 0x100 + code.
inline constexpr int32_t SCAN_CODE_COUNT = 0x200;
inline constexpr int32_t SCAN_E0 = 0x100;
// More than one kept release per scan code can ever fill, so a full queue always has a press or a
// repeat to drop.
inline constexpr int32_t KEY_EVENT_SLOTS = 1024;

// The layout of the public PscreenKeyEvent.
struct KeyEvent {
    int32_t scan;
    int32_t down;    // 1 press or repeat, 0 release
    int32_t repeat;  // 1 auto-repeat
    int32_t code;    // the key code the press queued, 0 for none and for releases
    uint64_t ticks_ms;
};

// A key went down in the window (scan 1..SCAN_CODE_COUNT-1; others are ignored): a press, or a
// repeat when it is already held. The codes that key_push queues next, before another key's
// event, become the codes of this key's down events, oldest first. Caller holds the lock.
void key_event_down(int32_t scan, uint64_t ticks_ms);
// A key came up. Nothing is queued for a key whose press the window did not see. Caller holds the lock.
void key_event_up(int32_t scan, uint64_t ticks_ms);
// Every key still held comes up, as release events (focus lost, window gone). Caller holds the lock.
void key_events_release_all(uint64_t ticks_ms);
// The codes queued from now on belong to no earlier key (a close request's). Caller holds the lock.
void key_events_end_codes();
// Called by key_push with each code it queues. Caller holds the lock.
void key_events_note_code(KeyCode code);
// True while the key with this exact scan code is down by the events. Caller holds the lock.
bool key_event_held(int32_t scan);

// Takes the oldest event; false when none is pending. Takes the lock.
bool key_event_take(KeyEvent* event);
// Events dropped from a full queue since the process started, saturating. Takes the lock.
int32_t key_events_dropped_total();
// Forgets every event, held key and count (tests). Takes the lock.
void key_events_reset();

}  // namespace pscreen
