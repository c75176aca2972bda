// Thick lines: every pixel whose centre lies nearer than half the width to the segment between the
// end pixels' centres (moved half a pixel right and down for an even width, so that a horizontal
// line of width w covers w rows). Ends and joins are therefore round; a style cuts the line into
// dashes, each such a segment from its first pixel to its last.
#pragma once

#include <cstdint>

#include "screen/span_set.h"

namespace pscreen {

// Widths from 1 to this are accepted.
inline constexpr int32_t MOST_LINE_WIDTH = 1024;

// Adds the segment from pixel (ax, ay) to (bx, by) of width w (2 or more) with round ends, cut to
// the view; both points must lie within w + 2 pixels of the target (callers clip first). False
// only when memory ran out.
bool add_capsule(const GraphicsContext* ctx, int64_t ax, int64_t ay, int64_t bx, int64_t by, int32_t w, SpanSet& set);

// Adds the thick line from a to b (any pixels) of width w with a 16-bit style walked as
// screen_line walks it: the line is first cut as screen_line cuts it, to the view widened by w
// on each side, and each run of set style bits along it becomes one segment.
bool add_thick_line(const GraphicsContext* ctx, int64_t ax, int64_t ay, int64_t bx, int64_t by, int32_t w,
                    uint32_t style, SpanSet& set);

}  // namespace pscreen
