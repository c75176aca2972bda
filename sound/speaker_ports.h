// The PC speaker's ports: timer channel 2 (0x42, 0x43) and the speaker's gate and enable (0x61).
#pragma once

#include <cstdint>

namespace pscreen {

bool is_speaker_port(int32_t port);
// Writes a speaker port; the speaker sounds while bits 0 and 1 of 0x61 are both set.
void speaker_port_out(int32_t port, int32_t value);
// 0x61 reads what was last written (0 at first); the timer's ports read 0xFF.
int32_t speaker_port_in(int32_t port);

}  // namespace pscreen
