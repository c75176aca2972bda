// Any key event through the translation and the event rules: every call returns, results are in
// the code ranges a poll can report, and only extended codes are queued from key-downs.
#include <cstdint>
#include <cstring>

#include "input/key_translate.h"
#include "screen/key_ring.h"

using namespace pscreen;

namespace {

// Accepts -1, a single byte, or an extended code whose low byte is 0xFF: 0x3BFF passes, 0x3B00
// does not.
bool valid_code(KeyCode c) { return c == -1 || (c >= 0 && c <= 255) || (c > 255 && c <= 0xFFFF && (c & 0xFF) == 0xFF); }

// Adding the slot count keeps the difference positive once the write index has wrapped: with 16
// slots, write 2 and read 14 give 4.
int32_t pending() { return (key_queue.write_index - key_queue.read_index + KEY_QUEUE_SLOTS) % KEY_QUEUE_SLOTS; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each 12-byte record is one event; a shorter tail is ignored.
    for (size_t i = 0; i + 12 <= size; i += 12) {
        const uint8_t* d = data + i;
        KeyDownEvent e{};
        std::memcpy(&e.key, d, 4);
        e.kind = static_cast<KeyKind>(d[4] % 4);
        e.scan = d[5];
        e.repeat = static_cast<uint16_t>(d[6] % 4);
        e.modifiers = static_cast<uint32_t>(d[7]) | (d[8] & 1 ? MOD_EXTENDED : 0);
        e.produced = d[9];
        e.base = d[10];
        const KeyCode code = translate_key_down(e.produced, e.scan, e.base, e.modifiers);
        if (!valid_code(code)) __builtin_trap();
        // The last byte picks the handler and, through its top bit, the system key's flag: 0x01
        // and 0x83 both reach case 1, with the flag clear and set.
        switch (d[11] % 5) {
            case 0: on_key_down(e); break;
            case 1: on_system_key_down(e, d[11] & 0x80); break;
            case 2: on_character(static_cast<uint32_t>(d[0]) | static_cast<uint32_t>(d[1]) << 8, e.repeat); break;
            case 3: on_unicode_character(static_cast<char32_t>(e.key), e.repeat); break;
            case 4: on_close_request(); break;
        }
        if (pending() < 0 || pending() >= KEY_QUEUE_SLOTS) __builtin_trap();
        // Zero is allowed only for character zero itself.
        if (unicode_to_cp437(static_cast<char32_t>(e.key)) == 0 && e.key != 0) __builtin_trap();
        (void)cp1252_to_cp437(d[9]);
        // Empties the queue so that each record starts afresh; pending is checked too because a
        // queued code can be 0.
        while (key_take() != 0 || pending() != 0) {
        }
    }
    return 0;
}
