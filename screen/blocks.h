// Blocks: rectangles of the drawing target's pixels behind a small header, got and put back.
#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace pscreen {

// Width, height and depth, each an int32 in the machine's byte order.
inline constexpr int32_t BLOCK_HEADER_BYTES = 12;
inline constexpr int32_t BLOCK_PUT_MODES = 6;
// Scale factors of a scaled put may reach this either way.
inline constexpr double BLOCK_MOST_SCALE = 65536.0;

// Bytes of a width x height block at the open screen's depth; 0 with the error text when no
// screen is open, a side is below 1 or it exceeds INT32_MAX.
int32_t block_size(int32_t width, int32_t height);
// Copies the drawing target's rectangle between pixel corners a and b (both included, any order)
// into buffer, its part off the target as colour 0; 0, or 1 with the error text when a corner is
// not a point, the block would pass 2^31 - 1 bytes, or buffer is null or shorter than size says
// the block needs.
int32_t get_block(PixelPoint a, PixelPoint b, void* buffer, int32_t size);
// Puts the block with its top-left pixel at p in mode 0..5 (copy, xor, or, and, not, transparent),
// clipped to the view, under the lock, marking its rows when the work page is shown; 0, or 1 with
// the error text for a null buffer, a header that is not one of this screen's blocks, or another
// mode.
int32_t put_block(PixelPoint p, const void* buffer, int32_t mode);
// The same, the block stretched by factors sx and sy (rounded to whole pixels, each destination
// pixel taking the source pixel nearest its centre; a negative factor mirrors on that axis); 1 with
// the error text also for a factor that is not a number within BLOCK_MOST_SCALE.
int32_t put_block_scaled(PixelPoint p, const void* buffer, double sx, double sy, int32_t mode);

}  // namespace pscreen
