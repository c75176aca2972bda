// Ellipses on the work page in page pixels.
#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace pscreen {

// Draws the outline, or the filled inside, of the ellipse centred on pixel c with radii rx, ry
// (0..ELLIPSE_MAX_RADIUS) in a colour already masked, clipped to the view, under the presentation
// lock; marks the rows it wrote when the work page is shown.
void draw_ellipse(PixelPoint c, int64_t rx, int64_t ry, uint32_t colour, bool filled);

}  // namespace pscreen
