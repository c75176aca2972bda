// The public settings of drawing: the write mode, the line width and the fill pattern.
#include <cstring>

#include "pscreen/draw.h"
#include "screen/error_text.h"
#include "screen/pixel_routines.h"
#include "screen/screen.h"
#include "screen/screen_thread.h"
#include "screen/thick_line.h"

using namespace pscreen;

// Changes how later drawing behaves by storing settings in current_context. Each setter does
// nothing without an open screen, and the write mode and line width are checked before anything is
// stored, so a refused value leaves the old setting in force.
void screen_set_write_mode(int32_t mode) {
    if (refused_off_screen_thread("screen_set_write_mode")) return;
    GraphicsContext* ctx = current_context;
    if (!ctx) return;
    if (mode < PSCREEN_PUT_COPY || mode > PSCREEN_PUT_NOT) {
        set_error_text(1, "write mode %d is not one of PSCREEN_PUT_COPY to PSCREEN_PUT_NOT", mode);
        return;
    }
    ctx->write_mode = mode;
    // The routines depend on both depth and mode, so they are chosen again with each change;
    // storing write_mode alone would leave drawing on the old ones.
    ctx->draw = pixel_routines_for_depth(ctx->depth, mode);
}

void screen_set_line_width(int32_t pixels) {
    if (refused_off_screen_thread("screen_set_line_width")) return;
    GraphicsContext* ctx = current_context;
    if (!ctx) return;
    if (pixels < 1 || pixels > MOST_LINE_WIDTH) {
        set_error_text(1, "a line cannot be %d pixels wide (1 to %d)", pixels, MOST_LINE_WIDTH);
        return;
    }
    ctx->line_width = pixels;
}

void screen_set_fill_pattern(const uint8_t rows[8], uint32_t colour, uint32_t background) {
    if (refused_off_screen_thread("screen_set_fill_pattern")) return;
    GraphicsContext* ctx = current_context;
    if (!ctx) return;
    GraphicsContext::FillPattern& p = ctx->pattern;
    // Null rows only switch the pattern off; the stored rows and colours stay as they were.
    p.on = rows != nullptr;
    if (!rows) return;
    std::memcpy(p.rows, rows, sizeof p.rows);
    p.colour = colour;
    p.transparent = background == PSCREEN_TRANSPARENT;
    p.background = background;
}
