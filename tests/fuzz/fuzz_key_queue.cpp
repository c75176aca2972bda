// Sequences of key-queue operations against a plain model of the ring: at most 15 pending codes,
// the oldest dropped on overflow, the arrival flag set by pushes and cleared by takes and checks.
#include <cstdint>
#include <deque>
#include <string>

#include "input/key_queue.h"
#include "screen/screen.h"

using namespace pscreen;

// The screen is opened by the first input and kept for later ones, so the queue can hold leftovers
// that must be drained before the model starts empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!current_context && screen_open(18, 8, 1, SCREEN_NO_WINDOW, 0) != 0) __builtin_trap();
    // A queued code may itself be 0, so a zero from key_take does not prove the queue is empty;
    // key_hit settles it.
    while (key_take() != 0 || key_hit()) {
    }
    std::deque<KeyCode> model;
    int32_t arrived = 0;
    for (size_t i = 0; i + 2 < size; i += 3) {
        const uint8_t op = data[i];
        // Byte 0x3B becomes 0x3BFF when the third byte is odd and 0x3B when it is even; 0xFE
        // stands in for a zero code.
        const KeyCode code = data[i + 1] == 0xFE ? 0 : (data[i + 2] & 1 ? data[i + 1] << 8 | 0xFF : data[i + 1]);
        switch (op % 5) {
            case 0:
            case 1:
                key_push(code);
                model.push_back(code);
                // The sixteenth push drops the first code, leaving 15.
                if (model.size() > 15) model.pop_front();
                arrived = 1;
                break;
            case 2: {
                const std::string got = key_poll_text();
                KeyCode want = 0;
                if (!model.empty()) {
                    want = model.front();
                    model.pop_front();
                }
                std::string expect;
                // An extended code reads as two characters, 0xFF and then its high byte: 0x3BFF
                // gives 0xFF, 0x3B. An empty queue and a zero code both read as an empty string.
                if (want > 255) expect = std::string{'\xFF', static_cast<char>(want >> 8)};
                else if (want != 0) expect = std::string(1, static_cast<char>(want));
                if (got != expect) __builtin_trap();
                arrived = 0;
                break;
            }
            case 3:
                if (key_hit() != (model.empty() ? 0 : 1)) __builtin_trap();
                break;
            case 4:
                // Asking clears the flag but leaves the codes queued, so the model keeps its
                // contents.
                if (key_arrived() != arrived) __builtin_trap();
                arrived = 0;
                break;
        }
    }
    return 0;
}
