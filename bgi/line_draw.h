// Lines in the state's style, thickness and write mode, between screen points.
#pragma once

#include <cstdint>

namespace pscreen::bgi {

// The 16-bit pattern of the state's line style, bit 0 the first pixel.
uint32_t line_pattern();
// Draws the line from (x1, y1) to (x2, y2) in screen pixels in colour, style, thickness and write
// mode of the state, clipped as drawing is.
void draw_line(int x1, int y1, int x2, int y2);
// The same in a given colour and solid, thin, copied: the outlines of filled shapes' parts.
void draw_plain_line(int x1, int y1, int x2, int y2, uint32_t colour);

}  // namespace pscreen::bgi
