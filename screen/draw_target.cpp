// Switching the drawing target: the line table, the pitch, the extent and the view change
// together, so no drawing call can see a mix of two targets.
#include "screen/draw_target.h"

#include "screen/images.h"
#include "screen/screen.h"
#include "screen/view.h"

namespace pscreen {

uintptr_t target_handle(const GraphicsContext* ctx) {
    return ctx->target ? image_handle(static_cast<const ImageRecord*>(ctx->target)) : 0;
}

bool switch_target(GraphicsContext* ctx, uintptr_t handle) {
    if (handle == target_handle(ctx)) return true;
    ImageRecord* next = handle ? find_image(handle) : nullptr;
    if (handle && (!next || next->depth != ctx->depth)) return false;
    if (auto* image = static_cast<ImageRecord*>(ctx->target)) image->view = saved_view(ctx);
    else ctx->page_view = saved_view(ctx);
    if (next) {
        ctx->line_starts = next->rows;
        ctx->target_pitch = next->width * next->bytes_per_pixel;
        ctx->target_width = next->width;
        ctx->target_height = next->height;
        ctx->target = next;
        ctx->set(ctx_flag::target_is_image);
        restore_view(ctx, next->view);
    } else {
        ctx->line_starts = ctx->page_rows;
        ctx->target_pitch = ctx->pitch;
        ctx->target_width = ctx->width;
        ctx->target_height = ctx->height;
        ctx->target = nullptr;
        ctx->clear(ctx_flag::target_is_image);
        restore_view(ctx, ctx->page_view);
    }
    return true;
}

OnWorkPage::OnWorkPage(GraphicsContext* ctx) : ctx_(ctx), image_(target_handle(ctx)) { switch_target(ctx, 0); }

OnWorkPage::~OnWorkPage() { switch_target(ctx_, image_); }

}  // namespace pscreen
