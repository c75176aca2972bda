// The public pixel operations and the program's direct access to the work page.
#include "pscreen/pixels.h"
#include "screen/error_text.h"
#include "screen/presentation.h"
#include "screen/screen.h"
#include "screen/screen_thread.h"
#include "screen/page_fill.h"

using namespace pscreen;

namespace {

bool inside_page(const GraphicsContext* ctx, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < ctx->width && y < ctx->height;
}

// Whether the work page is the page being shown, so writes to it must be marked.
bool work_page_visible(const GraphicsContext* ctx) { return ctx->pages[ctx->work_page] == ctx->visible_page; }

}  // namespace

void screen_set_pixel(int32_t x, int32_t y, uint32_t colour) {
    if (refused_off_screen_thread("screen_set_pixel")) return;
    GraphicsContext* ctx = current_context;
    if (!ctx || !inside_page(ctx, x, y)) return;
    colour = colour == COLOR_CURRENT ? ctx->fg_color : colour & ctx->color_mask;
    set_target(0);
    PresentationLock lock;
    ctx->px.put_pixel(ctx, x, y, colour);
    target_rows_written(ctx, y, y);
}

uint32_t screen_get_pixel(int32_t x, int32_t y) {
    if (refused_off_screen_thread("screen_get_pixel")) return 0;
    GraphicsContext* ctx = current_context;
    if (!ctx || !inside_page(ctx, x, y)) return 0;
    set_target(0);
    return ctx->px.get_pixel(ctx, x, y);
}

int32_t screen_lock(void) {
    if (refused_off_screen_thread("screen_lock")) return 1;
    GraphicsContext* ctx = current_context;
    if (!ctx) return set_error_text(1, "no screen is open");
    if (ctx->has(ctx_flag::screen_locked)) return set_error_text(1, "the screen is already locked");
    ctx->driver->lock();
    ctx->set(ctx_flag::screen_locked);
    return 0;
}

void* screen_page_pointer(void) {
    if (refused_off_screen_thread("screen_page_pointer")) return nullptr;
    GraphicsContext* ctx = current_context;
    if (!ctx) return nullptr;
    // What the program writes there is unseen by the screen.
    page_fill_give_up(ctx);
    return ctx->pages[ctx->work_page];
}

int32_t screen_page_pitch(void) {
    if (refused_off_screen_thread("screen_page_pitch")) return 0;
    return current_context ? current_context->pitch : 0;
}

void screen_unlock(void) {
    if (refused_off_screen_thread("screen_unlock")) return;
    GraphicsContext* ctx = current_context;
    // Only a lock taken by screen_lock: auto_locked marks one that an operation holds.
    if (!ctx || !ctx->has(ctx_flag::screen_locked) || ctx->has(ctx_flag::auto_locked)) return;
    if (work_page_visible(ctx)) mark_page_rows_dirty(0, ctx->height - 1);
    ctx->clear(ctx_flag::screen_locked);
    ctx->driver->unlock();
}
