// Page selection and the marking of page rows for presentation.
#include <algorithm>

#include "present/driver.h"
#include "screen/screen.h"

void mark_rows_dirty(int32_t first_row, int32_t last_row) {
    GraphicsContext* ctx = current_context;
    if (!ctx) return;
    // A page row is shown on line_multiplier display lines; mark all of them.
    const int64_t m = ctx->line_multiplier > 0 ? ctx->line_multiplier : 1;
    const int64_t first = std::max<int64_t>(first_row, 0) * m;
    const int64_t last = std::min<int64_t>(last_row, ctx->height - 1) * m + m - 1;
    if (first > last) return;
    mark_dirty(static_cast<int32_t>(first), static_cast<int32_t>(last));
}

void screen_set_pages(int32_t work, int32_t visible) {
    GraphicsContext* ctx = current_context;
    if (!ctx) return;
    if (work < 0 && visible < 0) work = visible = 0;
    if (work >= 0 && work < ctx->page_count) {
        uint8_t* page = ctx->pages[work];
        for (int32_t y = 0; y < ctx->height; ++y) ctx->line_starts[y] = page + static_cast<size_t>(y) * ctx->pitch;
        ctx->work_page = work;
    }
    if (visible >= 0 && visible < ctx->page_count && ctx->pages[visible] != ctx->visible_page) {
        auto_lock();
        ctx->visible_page = ctx->pages[visible];
        mark_rows_dirty(0, ctx->height - 1);
        auto_unlock();
    }
}
