// Clipped runs on the work page.
#include "screen/view_spans.h"

#include <algorithm>
#include <new>

#include "screen/presentation.h"
#include "screen/line_runs.h"
#include "screen/page_fill.h"
#include "screen/span_set.h"
#include "screen/thick_line.h"

namespace pscreen {

// Cuts horizontal runs to the view and either writes them at once or collects them until mark().
// run() chooses the way: a brush's set comes first, then the gathering set, then a direct write
// with the pattern or the colour. mark() widens brush runs, paints what was collected through a
// second ViewSpans, and reports the touched rows. The object owns both sets, so collected runs are
// lost if it is destroyed without mark().
ViewSpans::ViewSpans(GraphicsContext* ctx, uint32_t colour, SpanPaint paint)
    : ctx_(ctx),
      colour_(colour),
      fill_(paint == SpanPaint::flood ? ctx->px.fill_span : ctx->draw.fill_span),
      paint_kind_(paint),
      left_(ctx->view_x),
      right_(int64_t{ctx->view_x} + ctx->view_width - 1),
      top_(ctx->view_y),
      bottom_(int64_t{ctx->view_y} + ctx->view_height - 1) {
    // The view lies on the page; this keeps a stale one from reaching past it.
    left_ = std::max<int64_t>(left_, 0);
    top_ = std::max<int64_t>(top_, 0);
    right_ = std::min<int64_t>(right_, ctx->target_width - 1);
    bottom_ = std::min<int64_t>(bottom_, ctx->target_height - 1);
    const bool patterned = paint == SpanPaint::fill || paint == SpanPaint::flood;
    // When pattern_paint returns false, pattern_ stays null and run() falls back to the plain
    // colour. A flood passes mode 0 whatever the context's write mode is.
    if (patterned && pattern_paint(ctx, paint_, paint == SpanPaint::fill))
        pattern_ = pattern_span_for(ctx->bytes_per_pixel, paint == SpanPaint::fill ? ctx->write_mode : 0);
    // Without memory for the brush's runs the outline is drawn thin.
    if (paint == SpanPaint::brush && ctx->line_width > 1 && (brush_ = new (std::nothrow) SpanSet)) {
        // These limits may now reach past the page, so runs cut to them must go into brush_ and
        // not be written through line_starts.
        left_ -= ctx->line_width;
        top_ -= ctx->line_width;
        right_ += ctx->line_width;
        bottom_ += ctx->line_width;
    }
}

ViewSpans::~ViewSpans() {
    delete brush_;
    delete gathered_;
}

void ViewSpans::gather() {
    // A second call keeps the set and the runs already in it.
    if (!gathered_) gathered_ = new (std::nothrow) SpanSet;
}

bool ViewSpans::line(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    if (!gathered_) return false;
    if (ctx_->line_width > 1) add_thick_line(ctx_, ax, ay, bx, by, ctx_->line_width, 0xFFFF, *gathered_);
    else add_line_runs(ctx_, ax, ay, bx, by, *gathered_);
    return true;
}

bool ViewSpans::clip(int64_t y, int64_t& x0, int64_t& x1) const {
    if (y < top_ || y > bottom_) return false;
    x0 = std::max(x0, left_);
    x1 = std::min(x1, right_);
    return x0 <= x1;
}

void ViewSpans::run(int64_t y, int64_t x0, int64_t x1) {
    if (!clip(y, x0, x1)) return;
    // The brush comes before gathering: a thin run put straight into gathered_ would be painted
    // without its width.
    if (brush_) {
        brush_->add(y, x0, x1);  // widened at mark(), once the rows' stretches are whole
        return;
    }
    if (gathered_) {
        gathered_->add(y, x0, x1);
        return;
    }
    if (pattern_) pattern_(ctx_->line_starts[y], y, x0, x1, paint_);
    else fill_(ctx_->line_starts[y] + x0 * ctx_->bytes_per_pixel, colour_, static_cast<size_t>(x1 - x0 + 1));
    touched(y, y);
}

void ViewSpans::touched(int64_t first, int64_t last) {
    first_row_ = std::min(first_row_, first);
    last_row_ = std::max(last_row_, last);
}

void ViewSpans::mark() {
    if (brush_) {
        SpanSet widened;
        // While gathering, the widened runs join the other parts, so an overlap is still painted
        // once; widened then stays empty and thick reports no rows.
        SpanSet& into = gathered_ ? *gathered_ : widened;
        brush_->each_run(
            [&](int64_t y, int64_t x0, int64_t x1) { return add_capsule(ctx_, x0, y, x1, y, ctx_->line_width, into); });
        ViewSpans thick(ctx_, colour_);
        widened.paint(thick);
        touched(thick.first_row_, thick.last_row_);
        // Clearing the pointer keeps the destructor from deleting the set again and a second
        // mark() from painting it twice.
        delete brush_;
        brush_ = nullptr;
    }
    if (gathered_) {
        // An inside keeps its pattern, an outline its colour.
        ViewSpans once(ctx_, colour_, paint_kind_ == SpanPaint::fill ? SpanPaint::fill : SpanPaint::outline);
        // once has no sets of its own, so its runs reach the page directly.
        gathered_->paint(once);
        touched(once.first_row_, once.last_row_);
        delete gathered_;
        gathered_ = nullptr;
    }
    // The range is still inverted if nothing was written, and then no rows are marked.
    if (first_row_ <= last_row_) target_rows_written(ctx_, first_row_, last_row_);
}

}  // namespace pscreen
