// Sequences of key-event operations (keys going down and up, codes queued, events taken, the
// keys released at a focus loss) checked against what a reader must always see, however the
// queue overflows: events in the order they happened; a repeat or a release only of a key whose
// press it saw; no key left down once every key has come up.
#include <cstdint>

#include "input/key_queue.h"
#include "pscreen/keys.h"
#include "screen/key_events.h"
#include "screen/screen.h"

using namespace pscreen;

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

struct Reader {
    bool seen_down[SCAN_CODE_COUNT] = {};
    uint64_t last_ticks = 0;
    bool any = false;

    void take_all(int most) {
        PscreenKeyEvent e{};
        for (int i = 0; i < most && key_event_poll(&e) == 1; ++i) {
            check(e.scan > 0 && e.scan < SCAN_CODE_COUNT);
            check(!any || e.ticks_ms >= last_ticks);  // a focus loss releases keys at one time
            last_ticks = e.ticks_ms;
            any = true;
            if (e.down == 1) {
                check(e.repeat == (seen_down[e.scan] ? 1 : 0));
                seen_down[e.scan] = true;
            } else {
                check(e.down == 0 && e.repeat == 0 && e.code == 0 && seen_down[e.scan]);
                seen_down[e.scan] = false;
            }
        }
    }
};

// A few keys, so that presses, repeats and releases of one key meet; E0 keys among them.
int32_t scan_of(uint8_t b) { return (b & 8) ? 0x100 + (b & 7) + 1 : (b & 7) + 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!current_context && screen_open(18, 8, 1, SCREEN_NO_WINDOW, 0) != 0) __builtin_trap();
    key_events_reset();
    while (key_take() != 0) {
    }
    Reader reader;
    uint64_t ticks = 1;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const uint8_t op = data[i], arg = data[i + 1];
        switch (op % 6) {
            case 0:
            case 1: key_event_down(scan_of(arg), ticks++); break;
            case 2: key_event_up(scan_of(arg), ticks++); break;
            case 3: key_push(arg); break;
            case 4: reader.take_all(arg); break;
            default:
                // Many events at once: the queue overflows.
                for (int n = 0; n < 200 * (arg & 7); ++n) key_event_down(scan_of(static_cast<uint8_t>(n)), ticks++);
                break;
        }
    }
    key_events_release_all(ticks++);
    reader.take_all(1 << 20);
    for (bool down : reader.seen_down) check(!down);
    check(key_events_dropped() >= 0);
    return 0;
}
