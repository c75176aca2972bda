// The midpoint walk of an ellipse's outline in integers, one quadrant, row by row; the shapes
// mirror it into the other three.
#pragma once

#include <cstdint>

namespace pscreen {

// Radii above this are refused: the walk's decision terms grow as the radius cubed and must fit
// 64 bits, and its time grows with the radius whatever part of it is seen.
inline constexpr int64_t ELLIPSE_MAX_RADIUS = int64_t{1} << 18;

// Receives the outline pixels x = lo..hi (0 <= lo <= hi) of row dy, counted from the centre.
using QuadrantRowSink = void (*)(void* sink, int64_t dy, int64_t lo, int64_t hi);

// Walks the first quadrant of the ellipse of radii rx, ry (0..ELLIPSE_MAX_RADIUS) from (0, ry) to
// (rx, 0), handing each row dy = ry down to 0 to row exactly once. Consecutive rows' runs touch at
// least at a corner, so the mirrored quadrants make a closed 8-connected curve.
void walk_ellipse_quadrant(int64_t rx, int64_t ry, QuadrantRowSink row, void* sink);

}  // namespace pscreen
