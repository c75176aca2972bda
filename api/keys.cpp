// The public key operations that the runtime's own do not already provide.
#include <string>

#include "input/key_queue.h"
#include "screen/operation_switch.h"

using namespace pscreen;

int32_t key_poll(void) {
    const std::string key = key_poll_text();
    if (key.empty()) return 0;
    if (key.size() == 2) return static_cast<unsigned char>(key[1]) << 8 | 0xFF;
    return static_cast<unsigned char>(key[0]);
}

int32_t key_held(int32_t scan) { return operation_switch.key_held ? operation_switch.key_held(scan) : 0; }
