// The public drawing operations: points, lengths and colours taken as lines take them, then drawn
// in page pixels by the screen's shapes, fill, blocks and page copy.
#include "pscreen/draw.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "screen/arc.h"
#include "screen/blocks.h"
#include "screen/draw_colour.h"
#include "screen/ellipse.h"
#include "screen/ellipse_walk.h"
#include "screen/error_text.h"
#include "screen/flood_fill.h"
#include "screen/page_copy.h"
#include "screen/screen.h"
#include "screen/screen_thread.h"

using namespace pscreen;

namespace {

// Carries out the drawing calls of a program on the screen's own thread, each one giving up first
// if it is called from another. Positions pass through window_to_pixel and ellipse radii through
// window_lengths_to_pixels, so the routines below this layer see page pixels alone. Ellipses,
// circles, arcs and fills also need current_context and quietly draw nothing without it, while
// block, page and text calls hand their arguments on without testing it here. Failures of memory
// or formatting are left in the error text, since the drawing calls return nothing.
constexpr int32_t NOT_A_PIXEL = INT32_MIN;

// The centre and radii of an ellipse in page pixels; false when any is not a drawable number.
bool ellipse_in_pixels(float x, float y, float rx, float ry, PixelPoint& centre, PixelPoint& radii) {
    // Both outputs are written even when the answer is false, so callers may use them only after
    // true.
    centre = window_to_pixel(x, y);
    radii = window_lengths_to_pixels(rx, ry);
    // One axis can fail alone, so all four numbers are tested. A radius equal to
    // ELLIPSE_MAX_RADIUS is still accepted.
    return centre.x != NOT_A_PIXEL && centre.y != NOT_A_PIXEL && radii.x != NOT_A_PIXEL && radii.y != NOT_A_PIXEL &&
           radii.x <= ELLIPSE_MAX_RADIUS && radii.y <= ELLIPSE_MAX_RADIUS;
}

}  // namespace

void screen_ellipse(float x, float y, float rx, float ry, uint32_t colour, int32_t filled) {
    if (refused_off_screen_thread("screen_ellipse")) return;
    const GraphicsContext* ctx = current_context;
    PixelPoint c, r;
    if (!ctx || !ellipse_in_pixels(x, y, rx, ry, c, r)) return;
    draw_ellipse(c, r.x, r.y, drawn_colour(ctx, colour), filled != 0);
}

void screen_circle(float x, float y, float r, uint32_t colour, int32_t filled) {
    if (refused_off_screen_thread("screen_circle")) return;
    const GraphicsContext* ctx = current_context;
    // The context is tested here as well as in screen_ellipse because line_multiplier is read
    // first. With a multiplier of 2, a radius of 10 is passed on as 10 across and 5 down.
    if (!ctx) return;
    // Lines shown twice make every vertical distance look twice as long.
    screen_ellipse(x, y, r, ctx->line_multiplier == 2 ? r / 2 : r, colour, filled);
}

void screen_arc(float x, float y, float rx, float ry, float start_degrees, float end_degrees, uint32_t colour,
                int32_t kind) {
    if (refused_off_screen_thread("screen_arc")) return;
    const GraphicsContext* ctx = current_context;
    PixelPoint c, r;
    ArcSweep sweep;
    // The order matters: the context is tested before the conversions, and c, r and sweep are used
    // only when every test has passed. The range test on kind also keeps the later cast to ArcKind
    // within the known kinds.
    if (!ctx || kind < PSCREEN_ARC || kind > PSCREEN_PIE_FILLED || !ellipse_in_pixels(x, y, rx, ry, c, r) ||
        !make_arc_sweep(start_degrees, end_degrees, sweep))
        return;
    draw_arc(c, r.x, r.y, sweep, drawn_colour(ctx, colour), static_cast<ArcKind>(kind));
}

void screen_flood_fill(float x, float y, uint32_t colour, uint32_t border) {
    if (refused_off_screen_thread("screen_flood_fill")) return;
    const GraphicsContext* ctx = current_context;
    if (!ctx) return;
    const PixelPoint p = window_to_pixel(x, y);
    if (p.x == NOT_A_PIXEL || p.y == NOT_A_PIXEL) return;
    // PSCREEN_FILL_SAME is a mark and not a colour, so it is never resolved; flood_fill gets 0 in
    // its place and the flag tells it which rule applies.
    const bool same = border == PSCREEN_FILL_SAME;
    if (!flood_fill(p.x, p.y, resolved_colour(ctx, colour), same ? 0 : resolved_colour(ctx, border), same))
        set_error_text(1, "no memory for the flood fill of a %dx%d view", ctx->view_width, ctx->view_height);
}

int32_t screen_block_size(int32_t width, int32_t height) {
    if (refused_off_screen_thread("screen_block_size")) return 0;
    return block_size(width, height);
}

int32_t screen_get_block(float x1, float y1, float x2, float y2, void* buffer, int32_t size) {
    if (refused_off_screen_thread("screen_get_block")) return 1;
    // The answer of get_block goes back unchanged; a call refused for its thread answers 1.
    return get_block(window_to_pixel(x1, y1), window_to_pixel(x2, y2), buffer, size);
}

void screen_put_block(float x, float y, const void* buffer, int32_t mode) {
    if (refused_off_screen_thread("screen_put_block")) return;
    put_block(window_to_pixel(x, y), buffer, mode);
}

void screen_put_block_scaled(float x, float y, const void* buffer, float scale_x, float scale_y, int32_t mode) {
    if (refused_off_screen_thread("screen_put_block_scaled")) return;
    put_block_scaled(window_to_pixel(x, y), buffer, scale_x, scale_y, mode);
}

int32_t screen_copy_page(int32_t from, int32_t to) {
    if (refused_off_screen_thread("screen_copy_page")) return 1;
    return copy_page(from, to);
}

void screen_puts(const char* text) {
    if (refused_off_screen_thread("screen_puts")) return;
    // The length is measured here because screen_print takes a count. A null text prints nothing.
    if (text) screen_print(text, std::strlen(text));
}

void screen_printf(const char* format, ...) {
    if (refused_off_screen_thread("screen_printf")) return;
    if (!format) return;
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs this copy, taken before it. Each
    // way out from here on must end the copy with va_end.
    va_copy(again, args);
    // The result is the full length without the terminator, even when the text was cut to fit.
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        set_error_text(1, "the format \"%.60s\" cannot be formatted", format);
        return;
    }
    // The comparison is strict to leave room for the terminator: 255 characters fit in the 256
    // bytes, while 256 would have lost the last one and go to the heap with 257 bytes.
    if (static_cast<size_t>(n) < sizeof small) {
        va_end(again);
        screen_print(small, static_cast<size_t>(n));
        return;
    }
    // Allocated without exceptions: a failure is reported like every other.
    char* text = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
    if (text) {
        std::vsnprintf(text, static_cast<size_t>(n) + 1, format, again);
        screen_print(text, static_cast<size_t>(n));
        std::free(text);
    } else {
        set_error_text(1, "no memory for %d formatted bytes", n);
    }
    va_end(again);
}
