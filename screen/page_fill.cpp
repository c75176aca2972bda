// The fill state of each page's rows, kept by the writers and read by the clear and the presentation.
#include "screen/page_fill.h"

#include <algorithm>
#include <cstring>

#include "screen/presentation.h"

namespace pscreen {

namespace {

// The page the drawing target is, or null for an image.
GraphicsContext::PageFill* target_fill(GraphicsContext* ctx) {
    if (ctx->target || !ctx->page_fill || ctx->work_page < 0 || ctx->work_page >= ctx->page_count) return nullptr;
    return &ctx->page_fill[ctx->work_page];
}

}  // namespace

void target_rows_written(GraphicsContext* ctx, int64_t first, int64_t last) {
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, ctx->height - 1);
    if (first > last) return;
    if (GraphicsContext::PageFill* fill = target_fill(ctx); fill && fill->known)
        std::memset(fill->written + first, 1, static_cast<size_t>(last - first + 1));
    if (ctx->line_starts[0] == ctx->visible_page)
        mark_page_rows_dirty(static_cast<int32_t>(first), static_cast<int32_t>(last));
}

void fill_target(GraphicsContext* ctx, uint32_t value) {
    GraphicsContext::PageFill* fill = target_fill(ctx);
    if (fill && fill->known && fill->value == value) {
        // Only the rows written since the last fill of this value.
        for (int32_t y = 0; y < ctx->height; ++y)
            if (fill->written[y]) ctx->px.fill_span(ctx->line_starts[y], value, static_cast<size_t>(ctx->width));
    } else {
        // The target's rows lie one after another, a page's or an image's.
        ctx->px.fill_span(ctx->line_starts[0], value, static_cast<size_t>(ctx->target_width) * ctx->target_height);
    }
    if (fill && !ctx->page_fill_given_up) {
        fill->known = true;
        fill->value = value;
        std::memset(fill->written, 0, static_cast<size_t>(ctx->height));
    }
    if (ctx->line_starts[0] == ctx->visible_page) mark_page_rows_dirty(0, ctx->height - 1);
}

void page_copied(GraphicsContext* ctx, int32_t from, int32_t to) {
    if (!ctx->page_fill) return;
    GraphicsContext::PageFill& a = ctx->page_fill[from];
    GraphicsContext::PageFill& b = ctx->page_fill[to];
    b.known = a.known;
    b.value = a.value;
    std::memcpy(b.written, a.written, static_cast<size_t>(ctx->height));
}

void page_fill_give_up(GraphicsContext* ctx) {
    ctx->page_fill_given_up = true;
    if (!ctx->page_fill) return;
    // The presenting thread reads the visible page's fill.
    PresentationLock lock;
    for (int32_t i = 0; i < ctx->page_count; ++i) ctx->page_fill[i].known = false;
}

const uint8_t* rows_holding_fill(const GraphicsContext* ctx, const uint8_t* page, uint32_t* value) {
    if (!ctx || !ctx->page_fill || !page) return nullptr;
    for (int32_t i = 0; i < ctx->page_count; ++i)
        if (ctx->pages[i] == page) {
            if (!ctx->page_fill[i].known) return nullptr;
            *value = ctx->page_fill[i].value;
            return ctx->page_fill[i].written;
        }
    return nullptr;
}

}  // namespace pscreen
