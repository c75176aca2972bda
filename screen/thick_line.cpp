// Thick lines in doubled coordinates, where every pixel centre and every (even-width) shifted end
// is an integer: a pixel is in when its squared distance to the segment is below w^2, decided in
// 128-bit integers; each row's stretch is found in floating point and then settled exactly.
#include "screen/thick_line.h"

#include <algorithm>
#include <cmath>

#include "screen/screen.h"

namespace pscreen {

namespace {

using Wide = __int128;

struct Capsule {
    int64_t ax, ay, bx, by;  // doubled end points
    int64_t w;               // the width: the radius in doubled units

    bool inside(int64_t x, int64_t y) const {
        const Wide px = 2 * x - ax, py = 2 * y - ay, dx = bx - ax, dy = by - ay;
        const Wide dot = px * dx + py * dy, length2 = dx * dx + dy * dy, w2 = Wide{w} * w;
        if (length2 == 0 || dot <= 0) return px * px + py * py < w2;
        if (dot >= length2) {
            const Wide qx = 2 * x - bx, qy = 2 * y - by;
            return qx * qx + qy * qy < w2;
        }
        const Wide cross = px * dy - py * dx;
        return cross * cross < w2 * length2;
    }
};

// The stretch of doubled x where row Y (doubled) meets the capsule, roughly: the end discs and
// the band between them, each an interval; false when none is met.
bool rough_stretch(const Capsule& c, double Y, double& lo, double& hi) {
    lo = INFINITY;
    hi = -INFINITY;
    const double w = static_cast<double>(c.w);
    for (const auto& [x, y] : {std::pair{c.ax, c.ay}, std::pair{c.bx, c.by}}) {
        const double d = Y - static_cast<double>(y);
        if (std::fabs(d) >= w) continue;
        const double h = std::sqrt(w * w - d * d);
        lo = std::min(lo, static_cast<double>(x) - h);
        hi = std::max(hi, static_cast<double>(x) + h);
    }
    const double dx = static_cast<double>(c.bx - c.ax), dy = static_cast<double>(c.by - c.ay);
    const double ry = Y - static_cast<double>(c.ay), length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return lo <= hi;
    if (dy == 0) {
        // Along a row: the band is the segment itself, for rows nearer than w.
        if (std::fabs(ry) < w) {
            lo = std::min(lo, static_cast<double>(std::min(c.ax, c.bx)));
            hi = std::max(hi, static_cast<double>(std::max(c.ax, c.bx)));
        }
        return lo <= hi;
    }
    // Across the band: |cross| < w * length; along it: 0 <= t <= 1.
    double b0 = (ry * dx - w * length) / dy, b1 = (ry * dx + w * length) / dy;
    if (b0 > b1) std::swap(b0, b1);
    if (dx != 0) {
        double t0 = -ry * dy / dx, t1 = (length * length - ry * dy) / dx;
        if (t0 > t1) std::swap(t0, t1);
        b0 = std::max(b0, t0);
        b1 = std::min(b1, t1);
    } else if (ry * dy < 0 || ry * dy > length * length) {
        b1 = b0 - 1;
    }
    if (b0 <= b1) {
        lo = std::min(lo, static_cast<double>(c.ax) + b0);
        hi = std::max(hi, static_cast<double>(c.ax) + b1);
    }
    return lo <= hi;
}

}  // namespace

bool add_capsule(const GraphicsContext* ctx, int64_t ax, int64_t ay, int64_t bx, int64_t by, int32_t w, SpanSet& set) {
    const int64_t shift = (w % 2 == 0) ? 1 : 0;
    const Capsule c{2 * ax + shift, 2 * ay + shift, 2 * bx + shift, 2 * by + shift, w};
    const int64_t left = ctx->view_x, right = int64_t{ctx->view_x} + ctx->view_width - 1;
    const int64_t top = std::max<int64_t>(std::min(ay, by) - w, ctx->view_y);
    const int64_t bottom = std::min<int64_t>(std::max(ay, by) + w, int64_t{ctx->view_y} + ctx->view_height - 1);
    for (int64_t y = top; y <= bottom; ++y) {
        double lo, hi;
        if (!rough_stretch(c, 2.0 * static_cast<double>(y), lo, hi)) continue;
        // Settled exactly: the first and last pixel in, starting from the rough ends.
        int64_t x0 = static_cast<int64_t>(std::floor(lo / 2)), x1 = static_cast<int64_t>(std::ceil(hi / 2));
        while (c.inside(x0 - 1, y)) --x0;
        while (x0 <= x1 && !c.inside(x0, y)) ++x0;
        while (c.inside(x1 + 1, y)) ++x1;
        while (x1 >= x0 && !c.inside(x1, y)) --x1;
        x0 = std::max(x0, left);
        x1 = std::min(x1, right);
        if (x0 <= x1 && !set.add(y, x0, x1)) return false;
    }
    return true;
}

bool add_thick_line(const GraphicsContext* ctx, int64_t ax, int64_t ay, int64_t bx, int64_t by, int32_t w,
                    uint32_t style, SpanSet& set) {
    if (!clip_to_rect(ctx, int64_t{ctx->view_x} - w, int64_t{ctx->view_y} - w,
                      int64_t{ctx->view_x} + ctx->view_width - 1 + w, int64_t{ctx->view_y} + ctx->view_height - 1 + w,
                      ax, ay, bx, by))
        return true;
    style &= 0xFFFF;
    if (style == 0xFFFF) return add_capsule(ctx, ax, ay, bx, by, w, set);
    // The walk of the rasteriser from the first point, a dash for each run of set bits.
    const int64_t sx = bx > ax ? 1 : -1, sy = by > ay ? 1 : -1;
    const int64_t dx = bx > ax ? bx - ax : ax - bx, dy = by > ay ? by - ay : ay - by;
    const bool x_major = dx >= dy;
    const int64_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
    int64_t x = ax, y = ay, e = 2 * minor - major, dash_x = 0, dash_y = 0, last_x = 0, last_y = 0;
    uint32_t mask = 0x8000;
    bool in_dash = false;
    for (int64_t i = 0; i <= major; ++i) {
        const bool on = (style & mask) != 0;
        if (on && !in_dash) dash_x = x, dash_y = y;
        if (on) last_x = x, last_y = y;
        if (!on && in_dash && !add_capsule(ctx, dash_x, dash_y, last_x, last_y, w, set)) return false;
        in_dash = on;
        mask = mask == 1 ? 0x8000u : mask >> 1;
        if (e >= 0) {
            (x_major ? y : x) += x_major ? sy : sx;
            e -= 2 * major;
        }
        (x_major ? x : y) += x_major ? sx : sy;
        e += 2 * minor;
    }
    return !in_dash || add_capsule(ctx, dash_x, dash_y, last_x, last_y, w, set);
}

}  // namespace pscreen
