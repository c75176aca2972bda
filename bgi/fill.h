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
// The state's pattern as the screen's fill pattern while it lives (nothing for a plain fill).
class FillScope {
public:
    FillScope();
    ~FillScope();
    FillScope(const FillScope&) = delete;
    FillScope& operator=(const FillScope&) = delete;

private:
    bool patterned_;
};
// Fills the screen rectangle between the corners (in any order) with the fill, clipped to the view.
void fill_box(int x1, int y1, int x2, int y2);

}  // namespace pscreen::bgi
