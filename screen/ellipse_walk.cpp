// The midpoint ellipse walk. Each decision evaluates the ellipse's function, scaled by 4, at the
// midpoint between the two candidate pixels. The terms are of the fourth power of the radius but
// the value, taken near the curve, is of the third: computed modulo 2^64 it comes out exact.
#include "screen/ellipse_walk.h"

namespace pscreen {

namespace {

// 4 * f(x, y) for f = ry^2 x^2 + rx^2 y^2 - rx^2 ry^2, with x and y given doubled (2x, 2y), so
// that half-pixel midpoints stay integral: (ry^2 X^2 + rx^2 Y^2 - 4 rx^2 ry^2) with X = 2x, Y = 2y.
int64_t midpoint_value(uint64_t rx2, uint64_t ry2, int64_t twice_x, int64_t twice_y) {
    const uint64_t X = static_cast<uint64_t>(twice_x), Y = static_cast<uint64_t>(twice_y);
    return static_cast<int64_t>(ry2 * X * X + rx2 * Y * Y - 4 * rx2 * ry2);
}

}  // namespace

void walk_ellipse_quadrant(int64_t rx, int64_t ry, QuadrantRowSink row, void* sink) {
    if (rx == 0 || ry == 0) {
        // A flat ellipse is the segment between its extreme points.
        for (int64_t dy = ry; dy >= 0; --dy) row(sink, dy, 0, rx);
        return;
    }
    const uint64_t rx2 = static_cast<uint64_t>(rx * rx), ry2 = static_cast<uint64_t>(ry * ry);
    int64_t x = 0, y = ry, run_start = 0;
    // Where the curve is flatter than 45 degrees x advances every step and y when the midpoint
    // (x + 1, y - 1/2) lies on or outside the curve.
    while (x < rx && y > 0 &&
           static_cast<int64_t>(2 * ry2 * static_cast<uint64_t>(x + 1)) <
               static_cast<int64_t>(rx2 * static_cast<uint64_t>(2 * y - 1))) {
        if (midpoint_value(rx2, ry2, 2 * x + 2, 2 * y - 1) >= 0) {
            row(sink, y, run_start, x);
            --y;
            run_start = x + 1;
        }
        ++x;
    }
    // Where it is steeper y falls every step and x advances when the midpoint (x + 1/2, y - 1)
    // lies on or inside it.
    for (; y > 0; --y) {
        row(sink, y, run_start, x);
        if (midpoint_value(rx2, ry2, 2 * x + 1, 2 * y - 2) <= 0) ++x;
        run_start = x;
    }
    // A very flat ellipse reaches row 0 short of its tip; the last row runs out to it.
    row(sink, 0, run_start < rx ? run_start : rx, rx);
}

}  // namespace pscreen
