// The program thread's side of the presentation lock, and the dirty marks.
#include <algorithm>

#include "present/driver.h"
#include "screen/graphics_context.h"

void auto_lock() {
    GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->driver) return;
    // A lock that is already marked as held is left alone, so repeated calls take it once and a
    // single auto_unlock releases it.
    if (ctx->has(ctx_flag::screen_locked) || ctx->has(ctx_flag::auto_locked)) return;
    ctx->driver->lock();
    ctx->set(ctx_flag::screen_locked | ctx_flag::auto_locked);
}

void auto_unlock() {
    GraphicsContext* ctx = current_context;
    // A lock marked by screen_locked alone was not taken by auto_lock and stays held.
    if (!ctx || !ctx->driver || !ctx->has(ctx_flag::auto_locked)) return;
    ctx->driver->unlock();
    ctx->clear(ctx_flag::screen_locked | ctx_flag::auto_locked);
}

void mark_dirty(int32_t first, int32_t last) {
    GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->dirty) return;
    // The marks are one byte per display line: height 200 with multiplier 2 gives 400, so a
    // request for -5..500 fills bytes 0..399.
    const int32_t lines = ctx->height * ctx->line_multiplier;
    first = std::max(first, 0);
    last = std::min(last, lines - 1);
    if (first > last) return;
    mem_fill(ctx->dirty + first, 1, static_cast<size_t>(last - first) + 1);
}

void mark_all_dirty() {
    GraphicsContext* ctx = current_context;
    if (!ctx) return;
    mark_dirty(0, ctx->height * ctx->line_multiplier - 1);
}
