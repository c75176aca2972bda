// Clearing, colour selection and the end of the program.
#include <algorithm>
#include <cstdlib>

#include "screen/graphics_operations.h"
#include "screen/operation_switch.h"
#include "screen/presentation.h"
#include "screen/screen.h"
#include "screen/screen_internal.h"
#include "screen/screen_thread.h"
#include "screen/page_fill.h"

using namespace pscreen;

namespace pscreen {

namespace {

// The result is in page pixels, since the view's own offset is added in. Halves round down: a view
// at x 10 that is 101 wide gives 10 + 50 = 60.
void move_last_point_to_view_centre(GraphicsContext* ctx) {
    ctx->last_x = static_cast<float>(ctx->view_x + (ctx->view_width >> 1));
    ctx->last_y = static_cast<float>(ctx->view_y + (ctx->view_height >> 1));
}

// Text view rows with unset ends read as the whole text area; the values read are kept.
void resolve_text_view(const GraphicsContext* ctx, int32_t& top, int32_t& bottom) {
    if (text_output.text_view_top < 0) text_output.text_view_top = 0;
    if (text_output.text_view_bottom < 0) text_output.text_view_bottom = (ctx->text_rows > 0 ? ctx->text_rows : 25) - 1;
    top = text_output.text_view_top;
    bottom = text_output.text_view_bottom;
}

void clear_page(GraphicsContext* ctx) {
    const int32_t top = text_output.text_view_top < 0 ? 0 : text_output.text_view_top;
    fill_target(ctx, ctx->bg_color);
    move_last_point_to_view_centre(ctx);
    blank_text_rows(0, ctx->text_rows - 1);
    screen_locate(top + 1, 1);
}

void clear_text_view(GraphicsContext* ctx) {
    int32_t top, bottom;
    resolve_text_view(ctx, top, bottom);
    const int64_t h = ctx->font ? ctx->font->cell_height : 8;
    // Rows below the page (a text view set on a larger text size) are cut off at the page end.
    const int64_t first = std::min<int64_t>(h * top, ctx->height);
    const int64_t end = std::min<int64_t>(h * (bottom + 1), ctx->height);
    if (end > first) {
        ctx->px.fill_span(ctx->line_starts[first], ctx->bg_color, static_cast<size_t>(ctx->width) * (end - first));
        target_rows_written(ctx, first, end - 1);
    }
    blank_text_rows(top, bottom);
    screen_locate(top + 1, 1);
}

void clear_view(GraphicsContext* ctx) {
    for (int32_t y = ctx->view_y; y < ctx->view_y + ctx->view_height; ++y)
        ctx->px.fill_span(ctx->line_starts[y] + static_cast<size_t>(ctx->view_x) * ctx->bytes_per_pixel, ctx->bg_color,
                          static_cast<size_t>(ctx->view_width));
    target_rows_written(ctx, ctx->view_y, static_cast<int64_t>(ctx->view_y) + ctx->view_height - 1);
    if (ctx->view_height > 0) move_last_point_to_view_centre(ctx);
}

// Colours above depth 8 are 0xRRGGBB, as 32-bit pages hold them; depth 16 keeps each channel's top bits.
uint32_t reduce_colour(const GraphicsContext* ctx, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    if (ctx->depth <= 8) return v & ctx->color_mask;
    // Red and blue keep 5 bits and green 6: 0xFF8040 becomes 31, 32 and 8, packed as 0xFC08.
    if (ctx->depth == 16) return ((v >> 19) & 0x1F) << 11 | ((v >> 10) & 0x3F) << 5 | ((v >> 3) & 0x1F);
    return v;
}

}  // namespace

void graphics_clear(int32_t kind) {
    GraphicsContext* ctx = current_context;
    if (!ctx) return;
    PresentationLock lock;
    if (ctx->target) {
        // An image has no text rows: its view, or the whole of it.
        if (kind == 1 || (kind == ARG_OMITTED && ctx->has(ctx_flag::viewport_set))) {
            clear_view(ctx);
        } else {
            fill_target(ctx, ctx->bg_color);
            move_last_point_to_view_centre(ctx);
        }
        return;
    }
    if (kind == ARG_OMITTED) {
        if (ctx->has(ctx_flag::viewport_set)) {
            kind = 1;
        } else {
            int32_t top, bottom;
            resolve_text_view(ctx, top, bottom);
            kind = (top == 0 && bottom == ctx->text_rows - 1) ? 0 : 2;
        }
    }
    if (kind == 0) clear_page(ctx);
    else if (kind == 2) clear_text_view(ctx);
    else clear_view(ctx);
}

int32_t graphics_set_color(int32_t foreground, int32_t background) {
    GraphicsContext* ctx = current_context;
    if (!ctx) return 0;
    // Packed before either colour changes, background in the upper half: background 1 and
    // foreground 7 return 0x10007. A negative argument below leaves its colour as it is.
    const int32_t previous = static_cast<int32_t>(ctx->bg_color << 16 | ctx->fg_color);
    if (foreground >= 0) ctx->fg_color = reduce_colour(ctx, foreground);
    if (background >= 0) ctx->bg_color = reduce_colour(ctx, background);
    return previous;
}

}  // namespace pscreen

void screen_clear(int32_t kind) {
    if (refused_off_screen_thread("screen_clear")) return;
    if (operation_switch.clear) operation_switch.clear(kind);
    text_output.output_column = 0;
}

int32_t screen_set_color(int32_t foreground, int32_t background) {
    if (refused_off_screen_thread("screen_set_color")) return 0;
    if (operation_switch.set_color) return operation_switch.set_color(foreground, background);
    return 0;  // the console keeps no colours: nothing is written to it
}

// std::exit runs the atexit handlers and static destructors, but not the destructors of locals in
// the calling functions.
void program_end(int32_t status) { std::exit(status); }
