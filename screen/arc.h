// Arcs, pies and filled sectors of ellipses on the work page in page pixels.
#pragma once

#include <cstdint>

#include "screen/arc_sweep.h"
#include "screen/screen.h"

namespace pscreen {

enum class ArcKind { arc = 0, pie = 1, pie_filled = 2 };

// Draws the part of the ellipse centred on pixel c with radii rx, ry (0..ELLIPSE_MAX_RADIUS) that
// the sweep takes in, its angles those of the ellipse's parameter (on a circle, the angles seen):
// the outline pixels whose direction lies in the sweep; for a pie also the lines from the centre
// to the outline pixels nearest the ideal end points; for a filled pie also every pixel inside the
// ellipse whose direction lies in the sweep. Colour already masked, clipped to the view, under the
// presentation lock; marks the rows written when the work page is shown.
void draw_arc(PixelPoint c, int64_t rx, int64_t ry, const ArcSweep& sweep, uint32_t colour, ArcKind kind);

}  // namespace pscreen
