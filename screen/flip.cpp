// Presenting on the program's request, and the size of what is presented on.
#include "screen/frame_stats.h"
#include "screen/graphics_context.h"
#include "screen/presentation.h"
#include "screen/screen.h"
#include "screen/screen_thread.h"

using namespace pscreen;

int32_t screen_flip(void) {
    if (refused_off_screen_thread("screen_flip")) return 1;
    const GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->driver) return set_error(1);
    yield_to_host();
    PresentationLock lock;
    frame_completed();
    // Back ends with their own update thread present on their own; there is nothing to do.
    if (ctx->driver->flip) {
        ctx->driver->flip();
        // The program's thread presented the frame itself.
        frame_taken();
        frame_shown();
    }
    return 0;
}

int32_t screen_drawable_size(int32_t* width, int32_t* height) {
    int32_t w = 0, h = 0;
    if (refused_off_screen_thread("screen_drawable_size")) {
        if (width) *width = 0;
        if (height) *height = 0;
        return 1;
    }
    const GraphicsContext* ctx = current_context;
    if (ctx && ctx->driver) {
        PresentationLock lock;
        w = ctx->width;
        h = ctx->height * ctx->line_multiplier;
        if (ctx->driver->drawable_size) ctx->driver->drawable_size(&w, &h);
    }
    if (width) *width = w;
    if (height) *height = h;
    return ctx && ctx->driver ? 0 : set_error(1);
}
