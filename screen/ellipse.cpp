// Ellipses: the quadrant walk mirrored into four, as outline runs or as whole rows.
#include "screen/ellipse.h"

#include "screen/ellipse_walk.h"
#include "screen/presentation.h"
#include "screen/view_spans.h"

namespace pscreen {

namespace {

// Carried through the walk's untyped sink pointer to the row functions, which cast it back; the
// centre turns quadrant offsets into page pixels.
struct Mirror {
    ViewSpans* spans;
    int64_t cx, cy;
};

// The left half leaves out the centre column, which the right half holds: every pixel is written
// once, so an outline in the XOR write mode shows whole.
void outline_row(void* sink, int64_t dy, int64_t lo, int64_t hi) {
    const Mirror& m = *static_cast<Mirror*>(sink);
    const int64_t left_lo = lo > 0 ? lo : 1;
    for (const int64_t y : {m.cy - dy, m.cy + dy}) {
        m.spans->run(y, m.cx + lo, m.cx + hi);
        if (hi >= left_lo) m.spans->run(y, m.cx - hi, m.cx - left_lo);
        if (dy == 0) break;
    }
}

// The run's inner end is ignored, because a filled row spans from -hi to hi.
void filled_row(void* sink, int64_t dy, int64_t, int64_t hi) {
    const Mirror& m = *static_cast<Mirror*>(sink);
    m.spans->run(m.cy - dy, m.cx - hi, m.cx + hi);
    if (dy != 0) m.spans->run(m.cy + dy, m.cx - hi, m.cx + hi);
}

}  // namespace

void draw_ellipse(PixelPoint c, int64_t rx, int64_t ry, uint32_t colour, bool filled) {
    GraphicsContext* ctx = current_context;
    if (!ctx || rx < 0 || ry < 0 || rx > ELLIPSE_MAX_RADIUS || ry > ELLIPSE_MAX_RADIUS) return;
    PresentationLock lock;
    ViewSpans spans(ctx, colour, filled ? SpanPaint::fill : SpanPaint::brush);
    Mirror m{&spans, c.x, c.y};
    walk_ellipse_quadrant(rx, ry, filled ? filled_row : outline_row, &m);
    spans.mark();
}

}  // namespace pscreen
