// Window coordinates, clipping and lines. Pixel arithmetic runs in 64 bits so that end points far
// outside the screen can neither overflow nor escape the view.
#include <algorithm>
#include <cmath>
#include <limits>

#include "screen/presentation.h"
#include "screen/screen.h"
#include "screen/screen_internal.h"
#include "screen/screen_thread.h"
#include "screen/draw_colour.h"
#include "screen/draw_target.h"
#include "screen/error_text.h"
#include "screen/page_fill.h"
#include "screen/span_set.h"
#include "screen/thick_line.h"
#include "screen/view_spans.h"

using namespace pscreen;

namespace {

// Maps window coordinates to target pixels and back, cuts lines to a rectangle, and draws lines
// and boxes. screen_line chooses the target, resolves relative points, maps both ends with
// to_pixel64 and then takes the box, thick or thin path. Points stay 64 bits wide until clip_line
// has brought them inside the view, and are narrowed for raster_line after that. Thick lines are
// collected in a SpanSet and painted through ViewSpans. The drawing helpers widen a row range,
// which their caller passes to target_rows_written while holding the lock.
constexpr int64_t NOT_A_PIXEL = std::numeric_limits<int32_t>::min();
// Single bits, so a point off a corner carries two, such as 1 | 8 = 9 at the upper left. A bit
// shared by both ends means the line lies wholly beyond that edge.
constexpr int OUT_LEFT = 1, OUT_RIGHT = 2, OUT_BELOW = 4, OUT_ABOVE = 8;

struct Point64 {
    int64_t x;
    int64_t y;
};

// Halves away from zero; NaN and values outside int32 become INT32_MIN.
int64_t round_half_away(double v) {
    // 2.5 becomes 3.0 and gives 3, 2.4 becomes 2.9 and gives 2, and -2.5 becomes -3.0 and gives
    // -3.
    const double r = v > 0 ? v + 0.5 : v - 0.5;
    // The conversion truncates towards zero; the range test also catches NaN.
    if (!(r > -2147483649.0 && r < 2147483648.0)) return NOT_A_PIXEL;
    return static_cast<int64_t>(r);
}

// 1 / (extent - 1) of the window, kept while the extent stays: every point of every line needs it.
double window_reciprocal(float extent, float& cached_extent, double& cached) {
    // Extent and reciprocal are replaced together. A NaN extent never equals the cached one, so it
    // is computed anew on each call.
    if (extent != cached_extent) {
        cached = 1.0 / (static_cast<double>(extent) - 1.0);
        cached_extent = extent;
    }
    return cached;
}
// The reciprocals of the coordinate window's last extents, and the extents they are for.
struct WindowReciprocals {
    // These starting values agree with each other: 1 / (1 - 1) is infinity, so an extent of 1 is
    // answered correctly before anything has been computed.
    float width_seen = 1.0f, height_seen = 1.0f;
    double width = std::numeric_limits<double>::infinity();
    double height = std::numeric_limits<double>::infinity();
};
// The extent alone decides the value, so contexts can share this cache. It is written without a
// lock, so mapping calls must not overlap on different threads.
WindowReciprocals reciprocals;

Point64 to_pixel64(const GraphicsContext* ctx, float x, float y) {
    double X = x, Y = y;
    const bool mapped = ctx->has(ctx_flag::coordinate_window_on);
    if (mapped) {
        // With a window from 0 to 100 the stored width is 101; in a view 640 wide, x = 50 gives 50
        // * 640 / 100 = 320. An extent of 1 gives infinity or, at the minimum itself, NaN, and
        // both round to NOT_A_PIXEL.
        X = (static_cast<double>(x) - ctx->window_x_min) * ctx->view_width *
            window_reciprocal(ctx->window_width, reciprocals.width_seen, reciprocals.width);
        Y = (static_cast<double>(y) - ctx->window_y_min) * ctx->view_height *
            window_reciprocal(ctx->window_height, reciprocals.height_seen, reciprocals.height);
    }
    Point64 p{round_half_away(X), round_half_away(Y)};
    // The flip counts rows within the view, so it must come before the view's corner is added. In
    // a view 480 high, rounded row 0 becomes 479.
    if (mapped && !ctx->has(ctx_flag::coordinate_window_y_down)) p.y = ctx->view_height - 1 - p.y;
    if (!ctx->has(ctx_flag::view_absolute)) {
        p.x += ctx->view_x;
        p.y += ctx->view_y;
    }
    return p;
}

// The rectangle a line is cut to, inclusive: the view, or a wider one for thick lines.
struct ClipRect {
    int64_t left, top, right, bottom;
};
ClipRect view_rect(const GraphicsContext* ctx) {
    return {ctx->view_x, ctx->view_y, int64_t{ctx->view_x} + ctx->view_width - 1,
            int64_t{ctx->view_y} + ctx->view_height - 1};
}

// Points on the edge count as inside. Rows grow downwards, so "below" is the larger y.
int outcode(const ClipRect& r, int64_t px, int64_t py) {
    int code = 0;
    if (px < r.left) code |= OUT_LEFT;
    else if (px > r.right) code |= OUT_RIGHT;
    if (py > r.bottom) code |= OUT_BELOW;
    else if (py < r.top) code |= OUT_ABOVE;
    return code;
}

// Integer part of a crossing, kept well inside int64.
int64_t crossing(double v) {
    // Converting NaN to an integer is undefined, so it is replaced first.
    if (!(v == v)) return 0;
    // The bound also leaves room for later subtraction: two such values differ by at most 8.0e18,
    // and int64 reaches about 9.2e18.
    v = std::clamp(v, -4.0e18, 4.0e18);
    return static_cast<int64_t>(v);
}

// Cohen-Sutherland that always moves the first point; false when nothing is left to draw.
bool clip_line(const ClipRect& r, Point64& a, Point64& b) {
    const int64_t left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    // Each round settles one edge; a few extra rounds absorb rounding at the corners.
    for (int round = 0; round < 12; ++round) {
        int c1 = outcode(r, a.x, a.y);
        int c2 = outcode(r, b.x, b.y);
        if ((c1 | c2) == 0) return true;
        if (c1 & c2) return false;
        if (c1 == 0) {
            // The swap reaches the caller through the references, so the ends may come back
            // exchanged.
            std::swap(a, b);
            c1 = c2;
        }
        const double dx = static_cast<double>(b.x - a.x), dy = static_cast<double>(b.y - a.y);
        // A vertical line makes this infinite or NaN. The left and right branches cannot meet
        // that, since there the ends lie on different sides of the edge; the other two test a.x !=
        // b.x before using m.
        const double m = dy / dx;
        if (c1 & OUT_LEFT) {
            // With left = 0, a = (-10, 5) and b = (10, 25), m is 1 and a moves to (0, 15).
            a.y = crossing(static_cast<double>(a.y) + m * static_cast<double>(left - a.x));
            a.x = left;
        } else if (c1 & OUT_RIGHT) {
            a.y = crossing(static_cast<double>(a.y) + m * static_cast<double>(right - a.x));
            a.x = right;
        } else if (c1 & OUT_ABOVE) {
            if (a.x != b.x) a.x = crossing(static_cast<double>(a.x) + (1.0 / m) * static_cast<double>(top - a.y));
            // The coordinate is set to the edge itself, not computed, so this edge's bit is gone
            // in the next round.
            a.y = top;
        } else {
            if (a.x != b.x) a.x = crossing(static_cast<double>(a.x) + (1.0 / m) * static_cast<double>(bottom - a.y));
            a.y = bottom;
        }
    }
    // A line still unsettled after the last round is treated as outside, so callers never get ends
    // beyond the rectangle.
    return false;
}

void draw_clipped_line(GraphicsContext* ctx, Point64 a, Point64 b, uint32_t colour, uint32_t style, int64_t& mark_top,
                       int64_t& mark_bottom) {
    // a and b are copies, so cutting one side of a box does not move the corners its next side
    // uses. Past this test both ends lie in the view.
    if (!clip_line(view_rect(ctx), a, b)) return;
    ctx->draw.raster_line(ctx, static_cast<int32_t>(a.x), static_cast<int32_t>(a.y), static_cast<int32_t>(b.x),
                          static_cast<int32_t>(b.y), colour, style);
    mark_top = std::min({mark_top, a.y, b.y});
    mark_bottom = std::max({mark_bottom, a.y, b.y});
}

// The thick lines from corners[i] to corners[i + 1], i < segments, with the line width, as one
// set of pixels, each written once; the caller holds the lock. Widens [top, bottom] to the rows.
void draw_thick_path(GraphicsContext* ctx, const Point64* corners, int segments, uint32_t colour, uint32_t style,
                     int64_t& top, int64_t& bottom) {
    // One set for the whole path merges the overlaps at the joins; painted separately, they would
    // be written twice and cancel under XOR.
    SpanSet set;
    for (int i = 0; i < segments; ++i)
        if (!add_thick_line(ctx, corners[i].x, corners[i].y, corners[i + 1].x, corners[i + 1].y, ctx->line_width, style,
                            set)) {
            // Painting starts after the loop, so a failure here leaves the page and the row range
            // untouched.
            set_error_text(1, "no memory for a line %d pixels wide", ctx->line_width);
            return;
        }
    ViewSpans spans(ctx, colour);
    set.paint(spans);
    // The rows go back through bounds() and mark() is not called; marking is left to the caller.
    spans.bounds(top, bottom);
}

// The part of the box from a to b inside the view, as its low and high corners; false when none is.
bool box_in_view(const GraphicsContext* ctx, Point64 a, Point64 b, Point64& low, Point64& high) {
    // Corners may come in any order: x from 700 to -20 in a view of columns 0 to 639 gives low 0
    // and high 639.
    low.x = std::max<int64_t>(std::min(a.x, b.x), ctx->view_x);
    high.x = std::min<int64_t>(std::max(a.x, b.x), static_cast<int64_t>(ctx->view_x) + ctx->view_width - 1);
    low.y = std::max<int64_t>(std::min(a.y, b.y), ctx->view_y);
    high.y = std::min<int64_t>(std::max(a.y, b.y), static_cast<int64_t>(ctx->view_y) + ctx->view_height - 1);
    return low.x <= high.x && low.y <= high.y;
}

// The pixel before `to` on the side from `from` (the two share a row or a column).
Point64 short_of(Point64 from, Point64 to) {
    // From (2, 5) to (9, 5) gives (8, 5), and the way back gives (3, 5). Equal points are returned
    // unchanged.
    if (to.x != from.x) to.x += to.x > from.x ? -1 : 1;
    else if (to.y != from.y) to.y += to.y > from.y ? -1 : 1;
    return to;
}

void draw_box(GraphicsContext* ctx, Point64 a, Point64 b, uint32_t colour, uint32_t style, bool filled) {
    int64_t mark_top = std::numeric_limits<int64_t>::max(), mark_bottom = std::numeric_limits<int64_t>::min();
    Point64 low{}, high{};
    // A filled box outside the view ends here, before the lock is taken.
    if (filled && !box_in_view(ctx, a, b, low, high)) return;
    PresentationLock lock;
    if (filled) {
        ViewSpans spans(ctx, colour, SpanPaint::fill);
        for (int64_t y = low.y; y <= high.y; ++y) spans.run(y, low.x, high.x);
        // mark() reports the rows itself, so this branch returns without using mark_top and
        // mark_bottom.
        spans.mark();
        return;
    }
    // In the order a, c, b, d, a, neighbouring corners share a row or a column, as short_of needs.
    const Point64 c{b.x, a.y}, d{a.x, b.y};
    if (ctx->line_width > 1) {
        const Point64 corners[5] = {a, c, b, d, a};
        draw_thick_path(ctx, corners, 4, colour, style, mark_top, mark_bottom);
    } else if (ctx->write_mode == 1) {
        // XOR: each pixel once, so the box shows whole and a second one takes it away. A side
        // leaves its last pixel to the next; a box one pixel across is its one side.
        if (a.x == b.x || a.y == b.y) {
            draw_clipped_line(ctx, a, b, colour, style, mark_top, mark_bottom);
        } else {
            // For a box from (0, 0) to (3, 2) the sides are (0,0)-(2,0), (3,0)-(3,1), (3,2)-(1,2)
            // and (0,2)-(0,1): 3 + 2 + 3 + 2 = 10 pixels, the whole outline with no corner
            // repeated.
            const Point64 corners[5] = {a, c, b, d, a};
            for (int i = 0; i < 4; ++i)
                draw_clipped_line(ctx, corners[i], short_of(corners[i], corners[i + 1]), colour, style, mark_top,
                                  mark_bottom);
        }
    } else {
        // Here each side runs through both of its corners, so corner pixels are written twice.
        draw_clipped_line(ctx, a, c, colour, style, mark_top, mark_bottom);
        draw_clipped_line(ctx, c, b, colour, style, mark_top, mark_bottom);
        draw_clipped_line(ctx, b, d, colour, style, mark_top, mark_bottom);
        draw_clipped_line(ctx, d, a, colour, style, mark_top, mark_bottom);
    }
    if (mark_top <= mark_bottom) target_rows_written(ctx, mark_top, mark_bottom);
}

}  // namespace

void screen_set_window(float x1, float y1, float x2, float y2, int32_t orientation) {
    if (refused_off_screen_thread("screen_set_window")) return;
    GraphicsContext* ctx = current_context;
    if (!ctx) return;
    // Four zeros switch the window off, and coordinates are then taken as pixels.
    if (x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0) {
        ctx->clear(ctx_flag::coordinate_window_on | ctx_flag::coordinate_window_y_down);
        return;
    }
    // The corners are sorted, so their order cannot mirror the picture; orientation alone decides
    // which way y runs.
    const float x_max = std::max(x1, x2), y_max = std::max(y1, y2);
    ctx->window_x_min = std::min(x1, x2);
    ctx->window_y_min = std::min(y1, y2);
    // The minimum must be stored first, since the extent is measured from it. The extent is the
    // span plus one, which the mapping takes off again: 0 to 100 is kept as 101.
    ctx->window_width = static_cast<float>(static_cast<double>(x_max) - ctx->window_x_min + 1.0);
    ctx->window_height = static_cast<float>(static_cast<double>(y_max) - ctx->window_y_min + 1.0);
    ctx->set(ctx_flag::coordinate_window_on);
    if (orientation != 0) ctx->set(ctx_flag::coordinate_window_y_down);
    else ctx->clear(ctx_flag::coordinate_window_y_down);
}

namespace pscreen {

PixelPoint window_to_pixel(float x, float y) {
    GraphicsContext* ctx = current_context;
    if (!ctx) return {NOT_A_PIXEL, NOT_A_PIXEL};
    const Point64 p = to_pixel64(ctx, x, y);
    // Flipping or adding the view's corner can carry a point past int32; it becomes the marker
    // here instead of wrapping. A marker that was flipped upwards is turned back the same way.
    auto narrow = [](int64_t v) {
        return v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()
                   ? static_cast<int32_t>(NOT_A_PIXEL)
                   : static_cast<int32_t>(v);
    };
    return {narrow(p.x), narrow(p.y)};
}

// Undoes to_pixel64 in reverse order: the view's corner comes off, then the flip, then the scale.
// With a window from 0 to 100 and a view 640 wide, column 320 gives 320 * 100 / 640 = 50.
WindowCoords pixel_to_window(int32_t px, int32_t py) {
    const GraphicsContext* ctx = current_context;
    if (!ctx) return {0.0f, 0.0f};
    double x = px, y = py;
    if (!ctx->has(ctx_flag::view_absolute)) {
        x -= ctx->view_x;
        y -= ctx->view_y;
    }
    // This also keeps an empty view from becoming a zero divisor below.
    if (!ctx->has(ctx_flag::coordinate_window_on) || ctx->view_width <= 0 || ctx->view_height <= 0)
        return {static_cast<float>(x), static_cast<float>(y)};
    if (!ctx->has(ctx_flag::coordinate_window_y_down)) y = ctx->view_height - 1 - y;
    x = ctx->window_x_min + x * (static_cast<double>(ctx->window_width) - 1.0) / ctx->view_width;
    y = ctx->window_y_min + y * (static_cast<double>(ctx->window_height) - 1.0) / ctx->view_height;
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Returns the mapped point without narrowing, so values that the flip or the view's corner pushed
// past int32 are kept.
PixelPoint64 window_to_pixel64(float x, float y) {
    const GraphicsContext* ctx = current_context;
    if (!ctx) return {NOT_A_PIXEL, NOT_A_PIXEL};
    const Point64 p = to_pixel64(ctx, x, y);
    return {p.x, p.y};
}

bool clip_to_view(const GraphicsContext* ctx, int64_t& ax, int64_t& ay, int64_t& bx, int64_t& by) {
    // The work is done on copies, so the arguments keep their values when nothing is visible; on
    // success the two ends may have changed places.
    Point64 a{ax, ay}, b{bx, by};
    if (!clip_line(view_rect(ctx), a, b)) return false;
    ax = a.x;
    ay = a.y;
    bx = b.x;
    by = b.y;
    return true;
}

int32_t clip_outcode(int64_t px, int64_t py) {
    // Without a context the answer is 0, the same as for a point inside the view.
    return current_context ? outcode(view_rect(current_context), px, py) : 0;
}

bool clip_to_rect(const GraphicsContext*, int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t& ax,
                  int64_t& ay, int64_t& bx, int64_t& by) {
    Point64 a{ax, ay}, b{bx, by};
    // The same contract as clip_to_view, with the caller's rectangle in place of the view.
    if (!clip_line(ClipRect{left, top, right, bottom}, a, b)) return false;
    ax = a.x;
    ay = a.y;
    bx = b.x;
    by = b.y;
    return true;
}

PixelPoint window_lengths_to_pixels(float dx, float dy) {
    const GraphicsContext* ctx = current_context;
    if (!ctx) return {static_cast<int32_t>(NOT_A_PIXEL), static_cast<int32_t>(NOT_A_PIXEL)};
    // Lengths carry no direction, so the sign is dropped, and neither the flip nor the view's
    // corner applies.
    double X = std::fabs(static_cast<double>(dx)), Y = std::fabs(static_cast<double>(dy));
    if (ctx->has(ctx_flag::coordinate_window_on)) {
        X *= ctx->view_width * window_reciprocal(ctx->window_width, reciprocals.width_seen, reciprocals.width);
        Y *= ctx->view_height * window_reciprocal(ctx->window_height, reciprocals.height_seen, reciprocals.height);
    }
    // A window one unit wide maps every length onto an infinite one; nothing can be drawn of it.
    return {static_cast<int32_t>(round_half_away(std::fabs(X))), static_cast<int32_t>(round_half_away(std::fabs(Y)))};
}

// Draws a solid line and widens top and bottom without marking them. The caller must hold the lock
// and report the rows.
void draw_view_line(int64_t ax, int64_t ay, int64_t bx, int64_t by, uint32_t colour, int64_t& top, int64_t& bottom) {
    GraphicsContext* ctx = current_context;
    if (!ctx) return;
    const Point64 ends[2] = {{ax, ay}, {bx, by}};
    if (ctx->line_width > 1) draw_thick_path(ctx, ends, 1, colour, 0xFFFF, top, bottom);
    else draw_clipped_line(ctx, ends[0], ends[1], colour, 0xFFFF, top, bottom);
}

bool set_target(uintptr_t image) {
    GraphicsContext* ctx = current_context;
    return ctx && switch_target(ctx, image);
}

}  // namespace pscreen

void screen_line(uintptr_t target, float x1, float y1, float x2, float y2, uint32_t colour, int32_t kind,
                 uint32_t style, int32_t coordinate_mode) {
    if (refused_off_screen_thread("screen_line")) return;
    GraphicsContext* ctx = current_context;
    if (!ctx) return;
    colour = drawn_colour(ctx, colour);
    style &= 0xFFFF;
    // The target is chosen before the points are mapped, because mapping and clipping read the
    // view from the context. A refusal returns before last_x and last_y change.
    if (!set_target(target)) {
        set_error_text(1, "screen_line's target %#llx is no live image of depth %d",
                       static_cast<unsigned long long>(target), ctx->depth);
        return;
    }
    // Mode 1 measures the second point from the first, modes 2 and 5 the first from the last
    // point, and mode 3 does both. With last_x = 10, x1 = 5 and x2 = 3, mode 3 gives 15 and then
    // 18, so x1 must be shifted before x2.
    switch (coordinate_mode) {
        case 1:
            x2 += x1;
            y2 += y1;
            break;
        case 2:
        case 5:
            x1 += ctx->last_x;
            y1 += ctx->last_y;
            break;
        case 3:
            x1 += ctx->last_x;
            y1 += ctx->last_y;
            x2 += x1;
            y2 += y1;
            break;
        default: break;
    }
    // Stored in window coordinates and before clipping, so a line that is not visible still moves
    // the starting point of the next relative one.
    ctx->last_x = x2;
    ctx->last_y = y2;
    Point64 a = to_pixel64(ctx, x1, y1);
    Point64 b = to_pixel64(ctx, x2, y2);
    if (kind != 0) {
        // draw_box takes the lock and marks the rows itself, so this call comes before either lock
        // below.
        draw_box(ctx, a, b, colour, style, kind == 2);
        return;
    }
    if (ctx->line_width > 1) {
        int64_t top = std::numeric_limits<int64_t>::max(), bottom = std::numeric_limits<int64_t>::min();
        const Point64 ends[2] = {a, b};
        PresentationLock lock;
        draw_thick_path(ctx, ends, 1, colour, style, top, bottom);
        if (top <= bottom) target_rows_written(ctx, top, bottom);
        return;
    }
    // Clipping comes first, so a line outside the view neither takes the lock nor marks rows.
    if (!clip_line(view_rect(ctx), a, b)) return;
    PresentationLock lock;
    ctx->draw.raster_line(ctx, static_cast<int32_t>(a.x), static_cast<int32_t>(a.y), static_cast<int32_t>(b.x),
                          static_cast<int32_t>(b.y), colour, style);
    target_rows_written(ctx, std::min(a.y, b.y), std::max(a.y, b.y));
}
