// A display's pixel format in the converters' terms.
#include "present/display_format.h"

namespace pscreen {

int32_t display_format_bits(uint32_t rgb_bit_count, uint32_t green_mask) {
    // Mask 0x3E0 is five green bits, 5 to 9, leaving 15 colour bits; six-bit green, 0x7E0, stays
    // 16.
    if (rgb_bit_count == 16 && green_mask == 0x3E0) return 15;
    return static_cast<int32_t>(rgb_bit_count);
}

ChannelOrder display_channel_order(int32_t bits, uint32_t red_mask) {
    if ((bits == 15 || bits == 16) && red_mask == 0x1F) return ChannelOrder::red_low;
    if (bits > 23 && red_mask == 0xFF) return ChannelOrder::red_low;
    // Every other depth or mask lands here, including 8 bits and a red mask of 0.
    return ChannelOrder::blue_low;
}

}  // namespace pscreen
