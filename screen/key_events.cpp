// The key-event queue; see key_events.h. A full queue drops its oldest press (with the events of
// that press up to its release) or repeat, never a release whose press was kept, so the program
// never sees a key stay down that came up.
#include "screen/key_events.h"

#include <climits>

#include "screen/key_ring.h"

namespace pscreen {

namespace {

struct Slot {
    KeyEvent event;
    bool awaiting_code;  // a down event of the newest key, whose code key_push has not yet given
};

struct EventQueue {
    Slot slots[KEY_EVENT_SLOTS];
    int32_t head;   // the oldest event
    int32_t count;  // events pending
    int32_t dropped;
    bool held[SCAN_CODE_COUNT];      // down by the events the window saw
    bool orphaned[SCAN_CODE_COUNT];  // its press was dropped: its repeats and release go too
};

EventQueue queue{};

Slot& at(int32_t i) { return queue.slots[(queue.head + i) % KEY_EVENT_SLOTS]; }

void count_drop() {
    if (queue.dropped < INT32_MAX) ++queue.dropped;
}

// Removes the event at position i, moving the newer ones down.
void remove_at(int32_t i) {
    for (int32_t j = i; j + 1 < queue.count; ++j) at(j) = at(j + 1);
    --queue.count;
    count_drop();
}

// Drops the press at position i and what followed it of the same key up to its release; a release
// not yet come is dropped when it comes.
void drop_press(int32_t i) {
    const int32_t scan = at(i).event.scan;
    remove_at(i);
    for (int32_t j = i; j < queue.count; ++j) {
        if (at(j).event.scan != scan) continue;
        const bool release = at(j).event.down == 0;
        remove_at(j--);
        if (release) return;
    }
    queue.orphaned[scan] = true;
}

// Makes room for one event: the oldest press or repeat goes. Releases are kept; there are never
// more of them than scan codes, fewer than the slots.
void make_room() {
    for (int32_t i = 0; i < queue.count; ++i) {
        const KeyEvent& e = at(i).event;
        if (e.down == 0) continue;
        if (e.repeat) remove_at(i);
        else drop_press(i);
        return;
    }
    remove_at(0);  // unreachable by the bound above; keeps the queue bounded whatever happens
}

// Queues the event, making room first. Room may cost the event's own key its press, which makes
// this repeat or release an orphan, dropped as well.
void append(const KeyEvent& event, bool awaiting_code) {
    if (queue.count == KEY_EVENT_SLOTS) make_room();
    if (queue.orphaned[event.scan] && (event.repeat || event.down == 0)) {
        if (event.down == 0) queue.orphaned[event.scan] = false;
        count_drop();
        return;
    }
    at(queue.count++) = Slot{event, awaiting_code};
}

bool valid_scan(int32_t scan) { return scan > 0 && scan < SCAN_CODE_COUNT; }

}  // namespace

void key_events_end_codes() {
    for (int32_t i = queue.count - 1; i >= 0 && at(i).awaiting_code; --i) at(i).awaiting_code = false;
}

void key_event_down(int32_t scan, uint64_t ticks_ms) {
    if (!valid_scan(scan)) return;
    const bool repeat = queue.held[scan];
    const bool same_key = queue.count > 0 && at(queue.count - 1).event.scan == scan;
    if (!same_key) key_events_end_codes();
    queue.held[scan] = true;
    append(KeyEvent{scan, 1, repeat ? 1 : 0, 0, ticks_ms}, true);
}

void key_event_up(int32_t scan, uint64_t ticks_ms) {
    if (!valid_scan(scan) || !queue.held[scan]) return;
    key_events_end_codes();
    queue.held[scan] = false;
    append(KeyEvent{scan, 0, 0, 0, ticks_ms}, false);
}

void key_events_release_all(uint64_t ticks_ms) {
    for (int32_t scan = 1; scan < SCAN_CODE_COUNT; ++scan)
        if (queue.held[scan]) key_event_up(scan, ticks_ms);
}

void key_events_note_code(KeyCode code) {
    int32_t oldest = -1;
    for (int32_t i = queue.count - 1; i >= 0 && at(i).awaiting_code; --i) oldest = i;
    if (oldest < 0) return;
    at(oldest).event.code = code;
    at(oldest).awaiting_code = false;
}

bool key_event_held(int32_t scan) { return valid_scan(scan) && queue.held[scan]; }

bool key_event_take(KeyEvent* event) {
    InputLock lock;
    take_program_thread_keys();
    if (queue.count == 0) return false;
    Slot& oldest = at(0);
    if (event) *event = oldest.event;
    queue.head = (queue.head + 1) % KEY_EVENT_SLOTS;
    --queue.count;
    return true;
}

int32_t key_events_dropped_total() {
    InputLock lock;
    return queue.dropped;
}

void key_events_reset() {
    InputLock lock;
    queue = EventQueue{};
}

}  // namespace pscreen
