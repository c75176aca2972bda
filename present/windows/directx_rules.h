// The DirectX back end's decisions that depend on numbers only: display format and mode search.
#pragma once

#include <cstdint>

#include "present/convert.h"

// Bits per pixel of a display format for the converter: a 16-bit format whose green mask is
// 0x3E0 counts as 15.
int32_t display_format_bits(uint32_t rgb_bit_count, uint32_t green_mask);
// Which channel sits lowest in a display pixel of the given bits and red mask.
ChannelOrder display_channel_order(int32_t bits, uint32_t red_mask);
// The other depth the display-mode search tries for depth (15 and 16, 24 and 32), or 0.
int32_t twin_depth(int32_t depth);
// The next taller display-mode height the search tries after height, or 0 when none is left.
int32_t next_mode_height(int32_t height);
