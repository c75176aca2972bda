// Page selection.
#include "screen/frame_stats.h"
#include "screen/presentation.h"
#include "screen/screen.h"
#include "screen/screen_internal.h"
#include "screen/screen_thread.h"

using namespace pscreen;

namespace pscreen {

// Selects the page drawn on and the page shown independently: the first by rewriting the table of
// row addresses, the second by changing one pointer and marking every row.
void point_line_starts_at(GraphicsContext* ctx, int32_t page) {
    uint8_t* start = ctx->pages[page];
    for (int32_t y = 0; y < ctx->height; ++y) ctx->page_rows[y] = start + static_cast<size_t>(y) * ctx->pitch;
}

}  // namespace pscreen

void screen_set_pages(int32_t work, int32_t visible) {
    if (refused_off_screen_thread("screen_set_pages")) return;
    GraphicsContext* ctx = current_context;
    if (!ctx) return;
    // One negative number leaves that page as it is, so (-1, 2) only shows page 2; two negatives
    // select page 0 for both.
    if (work < 0 && visible < 0) work = visible = 0;
    if (work >= 0 && work < ctx->page_count) {
        point_line_starts_at(ctx, work);
        ctx->work_page = work;
    }
    if (visible >= 0 && visible < ctx->page_count && ctx->pages[visible] != ctx->visible_page) {
        // Pointer and marks change under one lock, so a presentation holding it cannot find the
        // new page with its rows unmarked.
        PresentationLock lock;
        ctx->visible_page = ctx->pages[visible];
        mark_page_rows_dirty(0, ctx->height - 1);
        frame_completed();
    }
    // A host that runs on this thread shows the new page now.
    yield_to_host();
}
