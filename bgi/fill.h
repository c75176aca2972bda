// The fill of bars, polygons, pies, ellipses and flood fills: the state's pattern in its colour,
// the pattern's clear bits in the background colour (0).
#pragma once

#include <cstdint>

namespace pscreen::bgi {

// The 8 rows of the state's fill pattern, bit 7 the left pixel.
const uint8_t* fill_rows();
// The pixel value the pattern's set bits take.
uint32_t fill_colour();
// True when the fill is one colour (solid, or empty: the background).
bool fill_is_plain();
// Fills screen row y from x1 to x2 (in any order) with the fill, clipped as drawing is.
void fill_span(int x1, int x2, int y);
// Fills the screen rectangle between the corners with the fill, clipped as drawing is.
void fill_box(int x1, int y1, int x2, int y2);

}  // namespace pscreen::bgi
