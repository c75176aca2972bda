// The public pixel operations and the program's direct access to the work page.
#include "pscreen/pixels.h"
#include "screen/draw_colour.h"
#include "screen/error_text.h"
#include "screen/frame_stats.h"
#include "screen/presentation.h"
#include "screen/screen.h"
#include "screen/screen_thread.h"
#include "screen/page_fill.h"

using namespace pscreen;

namespace {

bool inside_target(const GraphicsContext* ctx, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < ctx->target_width && y < ctx->target_height;
}

// The view lies on the target; a pixel is drawn only inside both.
bool inside_view(const GraphicsContext* ctx, int32_t x, int32_t y) {
    return inside_target(ctx, x, y) && x >= ctx->view_x && y >= ctx->view_y &&
           int64_t{x} < int64_t{ctx->view_x} + ctx->view_width && int64_t{y} < int64_t{ctx->view_y} + ctx->view_height;
}

// Whether the work page is the page being shown, so writes to it must be marked.
bool work_page_visible(const GraphicsContext* ctx) { return ctx->pages[ctx->work_page] == ctx->visible_page; }

}  // namespace

void screen_set_pixel(int32_t x, int32_t y, uint32_t colour) {
    if (refused_off_screen_thread("screen_set_pixel")) return;
    GraphicsContext* ctx = current_context;
    if (!ctx || !inside_view(ctx, x, y)) return;
    colour = drawn_colour(ctx, colour);
    PresentationLock lock;
    ctx->draw.put_pixel(ctx, x, y, colour);
    target_rows_written(ctx, y, y);
}

uint32_t screen_get_pixel(int32_t x, int32_t y) {
    if (refused_off_screen_thread("screen_get_pixel")) return 0;
    GraphicsContext* ctx = current_context;
    if (!ctx || !inside_target(ctx, x, y)) return 0;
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
    if (work_page_visible(ctx)) {
        mark_page_rows_dirty(0, ctx->height - 1);
        frame_completed();
    }
    ctx->clear(ctx_flag::screen_locked);
    ctx->driver->unlock();
    // A host that runs on this thread shows what was drawn under the lock.
    yield_to_host();
}
