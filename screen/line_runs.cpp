// The same Bresenham walk as the rasteriser, from the same clipped end points, handing on each
// row's stretch of pixels.
#include "screen/line_runs.h"

#include <algorithm>

#include "screen/screen.h"

namespace pscreen {

bool add_line_runs(const GraphicsContext* ctx, int64_t ax, int64_t ay, int64_t bx, int64_t by, SpanSet& set) {
    if (!clip_to_view(ctx, ax, ay, bx, by)) return true;
    const int64_t sx = bx > ax ? 1 : -1, sy = by > ay ? 1 : -1;
    const int64_t dx = bx > ax ? bx - ax : ax - bx, dy = by > ay ? by - ay : ay - by;
    if (dx < dy) {
        // y-major: one pixel a row.
        int64_t x = ax, e = 2 * dx - dy;
        for (int64_t y = ay, i = 0; i <= dy; ++i, y += sy) {
            if (!set.add(y, x, x)) return false;
            if (e >= 0) {
                x += sx;
                e -= 2 * dy;
            }
            e += 2 * dx;
        }
        return true;
    }
    int64_t y = ay, e = 2 * dy - dx, run_start = ax, x = ax;
    for (int64_t i = 0; i <= dx; ++i, x += sx) {
        const bool last = i == dx;
        const bool steps = e >= 0;
        if (steps || last) {
            if (!set.add(y, std::min(run_start, x), std::max(run_start, x))) return false;
            run_start = x + sx;
        }
        if (steps) {
            y += sy;
            e -= 2 * dx;
        }
        e += 2 * dy;
    }
    return true;
}

}  // namespace pscreen
