// Runs painted with the 8 x 8 fill pattern, anchored to the target's pixels: pixel (x, y) takes
// bit 7 - (x & 7) of row y & 7, so neighbouring fills line up.
#pragma once

#include <cstdint>

#include "screen/graphics_context.h"

namespace pscreen {

// A pattern with its two colours resolved for the target (already masked, NOT already applied).
struct PatternPaint {
    uint8_t rows[8];
    uint32_t on;       // set bits
    uint32_t off;      // clear bits, unless transparent
    bool transparent;  // clear bits leave the target alone
};

// Writes pixels x0..x1 (x0 <= x1, inside the target) of row y, whose line starts at row.
using PatternSpan = void (*)(uint8_t* row, int64_t y, int64_t x0, int64_t x1, const PatternPaint& paint);

// The routine for a pixel size (1, 2 or 4 bytes) and a PSCREEN_PUT_* mode from copy to not.
PatternSpan pattern_span_for(int32_t bytes_per_pixel, int32_t mode);

// The screen's pattern resolved for drawing, in ctx's write mode or (in_write_mode false) as a
// copy; false when no pattern is set.
bool pattern_paint(const GraphicsContext* ctx, PatternPaint& paint, bool in_write_mode);

}  // namespace pscreen
