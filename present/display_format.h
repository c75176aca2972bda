// A display's pixel format in the converters' terms, from what every platform reports: bits per
// pixel and the channel masks.
#pragma once

#include <cstdint>

#include "present/convert.h"

namespace pscreen {

// Bits per pixel of a display format for the converter: a 16-bit format whose green mask is
// 0x3E0 counts as 15.
int32_t display_format_bits(uint32_t rgb_bit_count, uint32_t green_mask);
// Which channel sits lowest in a display pixel of the given bits and red mask.
ChannelOrder display_channel_order(int32_t bits, uint32_t red_mask);

}  // namespace pscreen
