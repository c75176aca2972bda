// The view of the drawing target.
#include "screen/view.h"

#include <algorithm>

#include "screen/draw_colour.h"
#include "screen/error_text.h"
#include "screen/page_fill.h"
#include "screen/presentation.h"
#include "screen/screen.h"
#include "screen/screen_thread.h"

namespace pscreen {

namespace {

// Keeps the rectangle of the target that drawing is cut to, together with the two flags that go
// with it. The public calls check the thread and the current context, then hand over to set_view,
// reset_view and paint_view. paint_view works from the rectangle stored in the context, so it has
// to come after set_view. saved_view and restore_view carry the rectangle and both flags as one
// value.
constexpr uint32_t VIEW_FLAGS = ctx_flag::view_absolute | ctx_flag::viewport_set;

// Fills x0..x1 of rows y0..y1, clipped to the target, in a plain copy.
void fill_rect(GraphicsContext* ctx, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t colour, int64_t& top,
               int64_t& bottom) {
    // Both corners are cut to the page before line_starts is indexed, so callers may pass
    // rectangles that hang over an edge.
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, ctx->target_width - 1);
    y1 = std::min<int64_t>(y1, ctx->target_height - 1);
    if (x0 > x1 || y0 > y1) return;
    for (int64_t y = y0; y <= y1; ++y)
        ctx->px.fill_span(ctx->line_starts[y] + x0 * ctx->bytes_per_pixel, colour, static_cast<size_t>(x1 - x0 + 1));
    // Rows are recorded after clipping; a rectangle that lies wholly off the target leaves top and
    // bottom as they were.
    top = std::min(top, y0);
    bottom = std::max(bottom, y1);
}

}  // namespace

bool set_view(GraphicsContext* ctx, int64_t x1, int64_t y1, int64_t x2, int64_t y2, bool absolute) {
    // On a 640x480 target the corners (50, 10) and (-5, 30) give left 0, top 10, right 50 and
    // bottom 30, a view 51 wide and 21 high.
    const int64_t left = std::max<int64_t>(std::min(x1, x2), 0);
    const int64_t top = std::max<int64_t>(std::min(y1, y2), 0);
    const int64_t right = std::min<int64_t>(std::max(x1, x2), ctx->target_width - 1);
    const int64_t bottom = std::min<int64_t>(std::max(y1, y2), ctx->target_height - 1);
    // Tested before the first store, so a refused view leaves the old one whole.
    if (left > right || top > bottom) return false;
    ctx->view_x = static_cast<int32_t>(left);
    ctx->view_y = static_cast<int32_t>(top);
    ctx->view_width = static_cast<int32_t>(right - left + 1);
    ctx->view_height = static_cast<int32_t>(bottom - top + 1);
    ctx->set(ctx_flag::viewport_set);
    if (absolute) ctx->set(ctx_flag::view_absolute);
    else ctx->clear(ctx_flag::view_absolute);
    return true;
}

void reset_view(GraphicsContext* ctx) {
    ctx->view_x = ctx->view_y = 0;
    ctx->view_width = ctx->target_width;
    ctx->view_height = ctx->target_height;
    ctx->clear(VIEW_FLAGS);
}

void paint_view(GraphicsContext* ctx, bool fill, uint32_t colour, bool frame, uint32_t border) {
    if (!fill && !frame) return;
    const int64_t x0 = ctx->view_x, y0 = ctx->view_y;
    const int64_t x1 = x0 + ctx->view_width - 1, y1 = y0 + ctx->view_height - 1;
    // An inverted range stands for no rows; if clipping drops the whole paint, the test at the end
    // skips the marking.
    int64_t top = INT64_MAX, bottom = INT64_MIN;
    PresentationLock lock;
    if (fill) fill_rect(ctx, x0, y0, x1, y1, colour, top, bottom);
    if (frame) {
        // The two horizontal strips take the corners and the two vertical ones stop at y0 and y1,
        // so no ring pixel is filled twice.
        fill_rect(ctx, x0 - 1, y0 - 1, x1 + 1, y0 - 1, border, top, bottom);
        fill_rect(ctx, x0 - 1, y1 + 1, x1 + 1, y1 + 1, border, top, bottom);
        fill_rect(ctx, x0 - 1, y0, x0 - 1, y1, border, top, bottom);
        fill_rect(ctx, x1 + 1, y0, x1 + 1, y1, border, top, bottom);
    }
    if (top <= bottom) target_rows_written(ctx, top, bottom);
}

GraphicsContext::SavedView saved_view(const GraphicsContext* ctx) {
    return {ctx->view_x, ctx->view_y, ctx->view_width, ctx->view_height,
            ctx->flags.load(std::memory_order_relaxed) & VIEW_FLAGS};
}

void restore_view(GraphicsContext* ctx, const GraphicsContext::SavedView& view) {
    ctx->view_x = view.x;
    ctx->view_y = view.y;
    ctx->view_width = view.width;
    ctx->view_height = view.height;
    // Both flags are cleared first, so one that was off when the view was saved does not stay on.
    ctx->clear(VIEW_FLAGS);
    ctx->set(view.flags & VIEW_FLAGS);
}

}  // namespace pscreen

void screen_set_view(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t fill, int32_t border, int32_t absolute) {
    using namespace pscreen;
    if (refused_off_screen_thread("screen_set_view")) return;
    GraphicsContext* ctx = current_context;
    if (!ctx) return;
    if (!set_view(ctx, x1, y1, x2, y2, absolute != 0)) {
        set_error_text(1, "the view (%d, %d)-(%d, %d) lies off the %dx%d target", x1, y1, x2, y2, ctx->target_width,
                       ctx->target_height);
        return;
    }
    // A value of -1 means no fill or no border; the colour computed from it is then ignored by
    // paint_view.
    paint_view(ctx, fill != -1, resolved_colour(ctx, static_cast<uint32_t>(fill)), border != -1,
               resolved_colour(ctx, static_cast<uint32_t>(border)));
}

void screen_reset_view(void) {
    using namespace pscreen;
    if (refused_off_screen_thread("screen_reset_view")) return;
    if (GraphicsContext* ctx = current_context) reset_view(ctx);
}
