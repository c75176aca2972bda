// Arcs: the quadrant walk mirrored into four, each pixel kept when its direction, scaled into the
// ellipse's parameter space, lies in the sweep.
#include "screen/arc.h"

#include <cmath>
#include <limits>

#include "screen/ellipse_walk.h"
#include "screen/presentation.h"
#include "screen/view_spans.h"

namespace pscreen {

namespace {

// The outline pixel nearest an ideal end point; ties go to the smaller row, then column.
struct EndPixel {
    double ideal_x, ideal_y;  // offsets from the centre, page y down
    int64_t x = 0, y = 0;
    double distance = std::numeric_limits<double>::infinity();

    void offer(int64_t ox, int64_t oy) {
        const double dx = static_cast<double>(ox) - ideal_x, dy = static_cast<double>(oy) - ideal_y;
        const double d = dx * dx + dy * dy;
        if (d < distance || (d == distance && (oy < y || (oy == y && ox < x)))) {
            distance = d;
            x = ox;
            y = oy;
        }
    }
    // Draws the line from the centre to the pixel, or to the ideal point rounded when no outline
    // pixel lay in the sweep.
    void radius(PixelPoint c, uint32_t colour, int64_t& top, int64_t& bottom) const {
        const bool found = distance != std::numeric_limits<double>::infinity();
        const int64_t ox = found ? x : std::llround(ideal_x), oy = found ? y : std::llround(ideal_y);
        draw_view_line(c.x, c.y, c.x + ox, c.y + oy, colour, top, bottom);
    }
};

struct ArcWalk {
    ViewSpans* spans;
    const ArcSweep* sweep;
    int64_t cx, cy;
    double sx, sy;  // the scale of x and y offsets into the parameter space
    bool fill;
    EndPixel ends[2];

    bool in_sweep(int64_t ox, int64_t oy) const {
        return sweep_contains(*sweep, static_cast<double>(ox) * sx, -static_cast<double>(oy) * sy);
    }
    // Writes the pixels of offsets x0..x1 on offset row oy that lie in the sweep, as runs. Only the
    // part inside the view is looked at, so a filled pie costs at most the view's area, whatever
    // its radius.
    void sweep_run(int64_t oy, int64_t x0, int64_t x1) const {
        int64_t first = cx + x0, last = cx + x1;
        if (!spans->clip(cy + oy, first, last)) return;
        x0 = first - cx;
        x1 = last - cx;
        int64_t start = x0;
        for (int64_t ox = x0; ox <= x1 + 1; ++ox) {
            if (ox <= x1 && in_sweep(ox, oy)) continue;
            if (ox > start) spans->run(cy + oy, cx + start, cx + ox - 1);
            start = ox + 1;
        }
    }
    void offer_ends(int64_t oy, int64_t x0, int64_t x1) {
        for (int64_t ox = x0; ox <= x1; ++ox)
            if (in_sweep(ox, oy))
                for (EndPixel& e : ends) e.offer(ox, oy);
    }
};

void arc_row(void* sink, int64_t dy, int64_t lo, int64_t hi) {
    ArcWalk& w = *static_cast<ArcWalk*>(sink);
    for (const int64_t oy : {-dy, dy}) {
        w.offer_ends(oy, lo, hi);
        w.offer_ends(oy, -hi, -lo);
        if (w.fill) {
            w.sweep_run(oy, -hi, hi);
        } else {
            // The centre column once, in the right half.
            w.sweep_run(oy, lo, hi);
            if (hi >= (lo > 0 ? lo : 1)) w.sweep_run(oy, -hi, -(lo > 0 ? lo : 1));
        }
        if (dy == 0) break;
    }
}

}  // namespace

void draw_arc(PixelPoint c, int64_t rx, int64_t ry, const ArcSweep& sweep, uint32_t colour, ArcKind kind) {
    GraphicsContext* ctx = current_context;
    if (!ctx || rx < 0 || ry < 0 || rx > ELLIPSE_MAX_RADIUS || ry > ELLIPSE_MAX_RADIUS) return;
    PresentationLock lock;
    ViewSpans spans(ctx, colour, kind == ArcKind::pie_filled ? SpanPaint::fill : SpanPaint::outline);
    // A flat ellipse keeps plain directions along its one axis.
    ArcWalk w{&spans,
              &sweep,
              c.x,
              c.y,
              static_cast<double>(ry > 0 ? ry : 1),
              static_cast<double>(rx > 0 ? rx : 1),
              kind == ArcKind::pie_filled,
              {}};
    w.ends[0].ideal_x = static_cast<double>(rx) * sweep.ds[0];
    w.ends[0].ideal_y = -static_cast<double>(ry) * sweep.ds[1];
    w.ends[1].ideal_x = static_cast<double>(rx) * sweep.de[0];
    w.ends[1].ideal_y = -static_cast<double>(ry) * sweep.de[1];
    walk_ellipse_quadrant(rx, ry, arc_row, &w);
    if (kind != ArcKind::arc) {
        int64_t top = std::numeric_limits<int64_t>::max(), bottom = std::numeric_limits<int64_t>::min();
        for (const EndPixel& e : w.ends) e.radius(c, colour, top, bottom);
        if (top <= bottom) spans.touched(top, bottom);
    }
    spans.mark();
}

}  // namespace pscreen
