// Arcs: the quadrant walk mirrored into four, each pixel kept when its direction, scaled into the
// ellipse's parameter space, lies in the sweep.
#include "screen/arc.h"

#include <algorithm>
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

    double squared_distance(int64_t ox, int64_t oy) const {
        const double dx = static_cast<double>(ox) - ideal_x, dy = static_cast<double>(oy) - ideal_y;
        return dx * dx + dy * dy;
    }
    bool within(int64_t ox, int64_t oy, double reach) const { return squared_distance(ox, oy) <= reach; }
    void offer(int64_t ox, int64_t oy) {
        const double d = squared_distance(ox, oy);
        if (d < distance || (d == distance && (oy < y || (oy == y && ox < x)))) {
            distance = d;
            x = ox;
            y = oy;
        }
    }
    // Draws the line from the centre to the pixel, or to the ideal point rounded when no outline
    // pixel lay in the sweep.
    void radius(PixelPoint c, uint32_t colour, ViewSpans& spans, int64_t& top, int64_t& bottom) const {
        const bool found = distance != std::numeric_limits<double>::infinity();
        const int64_t ox = found ? x : std::llround(ideal_x), oy = found ? y : std::llround(ideal_y);
        if (!spans.line(c.x, c.y, c.x + ox, c.y + oy))
            draw_view_line(c.x, c.y, c.x + ox, c.y + oy, colour, top, bottom);
    }
};

// Squared distance from an ideal end point within which the outline pixels are first looked at.
constexpr double END_REACH = 16.0;

struct ArcWalk {
    ViewSpans* spans;
    const ArcSweep* sweep;
    int64_t cx, cy;
    double sx, sy;  // the scale of x and y offsets into the parameter space
    bool fill;
    bool draw;     // false: only look for the end pixels
    double reach;  // squared distance from an ideal end point within which outline pixels are offered
    EndPixel ends[2];
    // The offset rows that can hold a pixel in the sweep; the others are not looked at.
    int64_t row_top = 0, row_bottom = 0;

    bool in_sweep(int64_t ox, int64_t oy) const {
        return sweep_contains(*sweep, static_cast<double>(ox) * sx, -static_cast<double>(oy) * sy);
    }
    // Writes the pixels of offsets x0..x1 on offset row oy that lie in the sweep, as runs. Only the
    // part inside the view is looked at, and on a long row only where the answer may change: the
    // first pixel and the pixels beside each of the row's breaks; between them it holds, so a
    // stretch costs one test and a filled pie costs what it covers.
    void sweep_run(int64_t oy, int64_t x0, int64_t x1) const {
        int64_t first = cx + x0, last = cx + x1;
        if (!spans->clip(cy + oy, first, last)) return;
        x0 = first - cx;
        x1 = last - cx;
        int64_t at[SHORT_ROW + 4 * (SWEEP_ROW_BREAKS + 1)];
        const int n = x1 - x0 < SHORT_ROW ? every_point(x0, x1, at) : change_points(oy, x0, x1, at);
        bool inside = false;
        int64_t start = 0;
        for (int i = 0; i < n; ++i) {
            const bool in = in_sweep(at[i], oy);
            if (in && !inside) start = at[i];
            if (!in && inside) spans->run(cy + oy, cx + start, cx + at[i] - 1);
            inside = in;
        }
        if (inside) spans->run(cy + oy, cx + start, cx + x1);
    }
    // Rows shorter than this are tested pixel by pixel: cheaper than finding their breaks.
    static constexpr int SHORT_ROW = 12;
    static int every_point(int64_t x0, int64_t x1, int64_t* at) {
        int n = 0;
        for (int64_t x = x0; x <= x1; ++x) at[n++] = x;
        return n;
    }
    // x0 and, within x0 + 1..x1, the pixels on either side of each break of the row (and one more
    // where a break is within rounding of a pixel), in order and each once; returns how many.
    int change_points(int64_t oy, int64_t x0, int64_t x1, int64_t* at) const {
        double breaks[SWEEP_ROW_BREAKS + 1];
        int count = 0;
        auto keep = [&](double b) {
            if (!(b > static_cast<double>(x0) - 2 && b < static_cast<double>(x1) + 2)) return;
            int j = count++;  // a handful: insertion in order
            for (; j > 0 && breaks[j - 1] > b; --j) breaks[j] = breaks[j - 1];
            breaks[j] = b;
        };
        keep(0);
        const int side = oy < 0 ? 0 : 1;  // vy = -oy * sy
        const double scale = static_cast<double>(oy < 0 ? -oy : oy) * sy / sx;
        if (oy != 0)
            for (int i = 0; i < sweep->rows.count[side]; ++i) keep(scale * sweep->rows.factor[side][i]);
        int n = 0;
        at[n++] = x0;
        for (int i = 0; i < count; ++i) {
            const double slack = 1e-6 * (1 + std::fabs(breaks[i]));
            const int64_t last = std::min(floor_of(breaks[i] + slack) + 1, x1);
            for (int64_t k = std::max(floor_of(breaks[i] - slack), at[n - 1] + 1); k <= last; ++k) at[n++] = k;
        }
        return n;
    }
    // b within a few pixels of a row of at most 2^19 pixels.
    static int64_t floor_of(double b) {
        const auto t = static_cast<int64_t>(b);
        return static_cast<double>(t) > b ? t - 1 : t;
    }
    // One offset row of the walk, its outline pixels lo..hi and -hi..-lo.
    void row(int64_t oy, int64_t lo, int64_t hi) {
        if (reach > 0) {
            offer_ends(oy, lo, hi);
            offer_ends(oy, -hi, -lo);
        }
        if (!draw) return;
        if (fill) {
            sweep_run(oy, -hi, hi);
            return;
        }
        sweep_run(oy, lo, hi);
        // The centre column once, in the right half.
        const int64_t inner = lo > 0 ? lo : 1;
        if (hi >= inner) sweep_run(oy, -hi, -inner);
    }
    // Offers the outline pixels x0..x1 of row oy in the sweep to the end points they are within
    // reach of; the sweep is tested only for those.
    void offer_ends(int64_t oy, int64_t x0, int64_t x1) {
        bool row_near = false;
        for (const EndPixel& e : ends) {
            const double dy = static_cast<double>(oy) - e.ideal_y;
            row_near |= dy * dy <= reach;
        }
        if (!row_near) return;
        for (int64_t ox = x0; ox <= x1; ++ox) {
            bool near = false;
            for (const EndPixel& e : ends) near |= e.within(ox, oy, reach);
            if (!near || !in_sweep(ox, oy)) continue;
            for (EndPixel& e : ends)
                if (e.within(ox, oy, reach)) e.offer(ox, oy);
        }
    }
};

void arc_row(void* sink, int64_t dy, int64_t lo, int64_t hi) {
    ArcWalk& w = *static_cast<ArcWalk*>(sink);
    for (const int64_t oy : {-dy, dy}) {
        if (oy >= w.row_top && oy <= w.row_bottom) w.row(oy, lo, hi);
        if (dy == 0) break;
    }
}

// The outline pixel in the sweep nearest each ideal end point. It lies within a pixel or two of
// the point but on the narrowest sweeps, so the walk offers only pixels within reach of them and
// walks once more, without drawing or a limit, for an end that found none.
void find_ends(ArcWalk& w, int64_t rx, int64_t ry) {
    for (const EndPixel& e : w.ends)
        if (e.distance == std::numeric_limits<double>::infinity()) {
            ArcWalk again = w;
            again.draw = false;
            again.reach = std::numeric_limits<double>::infinity();
            again.ends[0] = EndPixel{w.ends[0].ideal_x, w.ends[0].ideal_y};
            again.ends[1] = EndPixel{w.ends[1].ideal_x, w.ends[1].ideal_y};
            walk_ellipse_quadrant(rx, ry, arc_row, &again);
            w.ends[0] = again.ends[0];
            w.ends[1] = again.ends[1];
            return;
        }
}

}  // namespace

void draw_arc(PixelPoint c, int64_t rx, int64_t ry, const ArcSweep& sweep, uint32_t colour, ArcKind kind) {
    GraphicsContext* ctx = current_context;
    if (!ctx || rx < 0 || ry < 0 || rx > ELLIPSE_MAX_RADIUS || ry > ELLIPSE_MAX_RADIUS) return;
    PresentationLock lock;
    ViewSpans spans(ctx, colour, kind == ArcKind::pie_filled ? SpanPaint::fill : SpanPaint::brush);
    // In XOR a pie's radii meet its arc or inside: all of it is gathered and written once.
    if (kind != ArcKind::arc && ctx->write_mode == 1) spans.gather();
    // A flat ellipse keeps plain directions along its one axis.
    ArcWalk w{&spans,
              &sweep,
              c.x,
              c.y,
              static_cast<double>(ry > 0 ? ry : 1),
              static_cast<double>(rx > 0 ? rx : 1),
              kind == ArcKind::pie_filled,
              true,
              kind == ArcKind::arc ? 0.0 : END_REACH,
              {}};
    w.ends[0].ideal_x = static_cast<double>(rx) * sweep.ds[0];
    w.ends[0].ideal_y = -static_cast<double>(ry) * sweep.ds[1];
    w.ends[1].ideal_x = static_cast<double>(rx) * sweep.de[0];
    w.ends[1].ideal_y = -static_cast<double>(ry) * sweep.de[1];
    // A pixel in the sweep lies within about a pixel of the ellipse, so its row is within the
    // sweep's sines of the radius, with a margin for the outline's rounding.
    double lowest, highest;
    sweep_sine_range(sweep, lowest, highest);
    w.row_top = -static_cast<int64_t>(std::ceil(static_cast<double>(ry) * highest)) - 3;
    w.row_bottom = -static_cast<int64_t>(std::floor(static_cast<double>(ry) * lowest)) + 3;
    walk_ellipse_quadrant(rx, ry, arc_row, &w);
    if (kind != ArcKind::arc) {
        find_ends(w, rx, ry);
        int64_t top = std::numeric_limits<int64_t>::max(), bottom = std::numeric_limits<int64_t>::min();
        for (const EndPixel& e : w.ends) e.radius(c, colour, spans, top, bottom);
        if (top <= bottom) spans.touched(top, bottom);
    }
    spans.mark();
}

}  // namespace pscreen
