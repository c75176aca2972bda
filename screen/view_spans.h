// Horizontal runs written onto the drawing target, clipped to the view, with the rows they touched
// kept for the dirty marks. The shapes and the fill all write through it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "screen/fill_pattern.h"
#include "screen/graphics_context.h"

namespace pscreen {

// How runs are painted: outlines in the colour and the write mode; the insides of filled shapes
// with the fill pattern when one is set, in the write mode; flood fills with the pattern or the
// colour, always copied (a fill must know what it leaves behind); a brush is an outline drawn
// with the line width, each run widened into a thick line and all of them painted at mark().
enum class SpanPaint { outline, fill, flood, brush };

class SpanSet;

class ViewSpans {
public:
    // Writes in a colour already made the drawn value (draw_colour.h) on the drawing target.
    ViewSpans(GraphicsContext* ctx, uint32_t colour, SpanPaint paint = SpanPaint::outline);
    ~ViewSpans();
    ViewSpans(const ViewSpans&) = delete;
    ViewSpans& operator=(const ViewSpans&) = delete;
    // Writes pixels x0..x1 (x0 <= x1) of page row y, the part inside the view.
    void run(int64_t y, int64_t x0, int64_t x1);
    // Narrows x0..x1 of page row y to the view (widened by the line width for a brush, whose runs
    // just outside still reach in); false when none of it lies inside.
    bool clip(int64_t y, int64_t& x0, int64_t& x1) const;
    // From now on gathers every run, and the lines given to line(), and paints their union once at
    // mark(): a shape whose parts meet (a pie's radii and its arc or inside) then writes each pixel
    // once, as the XOR write mode needs. Without memory for it nothing changes.
    void gather();
    // The line from pixel a to b, solid, in the line width, with the shape's runs when gathering;
    // false when not gathering (the caller draws it).
    bool line(int64_t ax, int64_t ay, int64_t bx, int64_t by);
    // Widens [top, bottom] by the rows written so far.
    void bounds(int64_t& top, int64_t& bottom) const {
        top = std::min(top, first_row_);
        bottom = std::max(bottom, last_row_);
    }
    // Widens the rows written by rows first..last, written by other means.
    void touched(int64_t first, int64_t last);
    // Marks the rows written when the work page is the one shown (a brush paints its thick runs
    // first). The caller holds the lock.
    void mark();

private:
    GraphicsContext* ctx_;
    uint32_t colour_;
    void (*fill_)(uint8_t* at, uint32_t c, size_t n);
    SpanPaint paint_kind_;
    PatternSpan pattern_ = nullptr;
    PatternPaint paint_{};
    int64_t left_, right_, top_, bottom_;  // the view, inclusive (widened for a brush)
    SpanSet* brush_ = nullptr;             // a brush's thin runs, widened at mark()
    SpanSet* gathered_ = nullptr;          // everything, painted at mark(), while gathering
    int64_t first_row_ = std::numeric_limits<int64_t>::max();
    int64_t last_row_ = std::numeric_limits<int64_t>::min();
};

}  // namespace pscreen
