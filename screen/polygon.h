// Polygons on the drawing target in page pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/screen.h"

namespace pscreen {

// Draws the closed polygon through n points (the last joined to the first; one point is a pixel,
// two a line) in a colour already made the drawn value: the outline is the pixels screen_line draws
// for each edge; filled adds every pixel inside by the even-odd rule (below). Each pixel is
// written once, clipped to the view, under the lock, the rows marked when the target is shown;
// false (nothing drawn) when memory ran out.
//
// Inside: pixel (x, y) is inside when a ray from it towards +x crosses the edges an odd number of
// times, an edge counting when y lies in [its lower y, its upper y) and it crosses the row at an x
// greater than the pixel's. Exact in integers; horizontal edges never count.
bool draw_polygon(GraphicsContext* ctx, const PixelPoint64* points, size_t n, uint32_t colour, bool filled);

}  // namespace pscreen
