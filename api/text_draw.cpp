// The public text drawn anywhere, its extent and the built-in glyphs.
#include <cmath>
#include <cstring>

#include "pscreen/draw.h"
#include "pscreen/text.h"
#include "screen/draw_colour.h"
#include "screen/error_text.h"
#include "screen/glyph_text.h"
#include "screen/screen.h"
#include "screen/screen_thread.h"

using namespace pscreen;

namespace {

// Draws 8-bit strings at a window position, measures them without drawing, and copies out the rows
// of single glyphs. Drawing and measuring both decode their flags through text_form, so the two
// agree on font, scale and direction and refuse the same flags. Each entry point first turns away
// calls from other threads, before it reads the current context.
constexpr int32_t FONT_BITS = 0x3, KNOWN_BITS = 0xFF07, MOST_SCALE = 64;

// The font, scale and direction the flags ask for; false (with the error text) for flags that
// name nothing.
bool text_form(const GraphicsContext* ctx, int32_t flags, GlyphText& how) {
    // Bits 8 to 15 hold the scale and the low two bits the font. Flags 0x0201 give scale 2 and
    // HEIGHTS[1], the 8-pixel font; a scale of 0 counts as 1.
    const int32_t scale = (flags >> 8) & 0xFF;
    static constexpr int32_t HEIGHTS[] = {0, 8, 14, 16};
    how.font = (flags & FONT_BITS) == 0 ? (ctx && ctx->font ? ctx->font : builtin_font(16))
                                        : builtin_font(HEIGHTS[flags & FONT_BITS]);
    how.scale = scale == 0 ? 1 : scale;
    how.up = (flags & PSCREEN_TEXT_UP) != 0;
    // The 8-bit field can carry scales up to 255, so 65 and above are refused here. By now how is
    // already filled in, so callers must not use it after false.
    if ((flags & ~KNOWN_BITS) != 0 || how.scale > MOST_SCALE) {
        set_error_text(1, "text flags 0x%x name no font, scale (1 to %d) or direction", static_cast<unsigned>(flags),
                       MOST_SCALE);
        return false;
    }
    return true;
}

}  // namespace

void screen_draw_text(float x, float y, const char* text, uint32_t colour, uint32_t background, int32_t flags) {
    if (refused_off_screen_thread("screen_draw_text")) return;
    GraphicsContext* ctx = current_context;
    GlyphText how{};
    // The flags are checked before the text, so bad flags set the error text even when text is
    // null.
    if (!ctx || !text_form(ctx, flags, how) || !text || !std::isfinite(x) || !std::isfinite(y)) return;
    how.on = drawn_colour(ctx, colour);
    how.transparent = background == PSCREEN_TRANSPARENT;
    // The transparent marker is not a colour and must not reach drawn_colour.
    how.off = how.transparent ? 0 : drawn_colour(ctx, background);
    draw_glyph_text(ctx, window_to_pixel64(x, y), reinterpret_cast<const unsigned char*>(text), std::strlen(text), how);
}

int32_t screen_text_extent(const char* text, int32_t flags, int32_t* width, int32_t* height) {
    // Zeroed first, so a refused call leaves an extent of 0 by 0.
    if (width) *width = 0;
    if (height) *height = 0;
    if (refused_off_screen_thread("screen_text_extent")) return 1;
    GlyphText how{};
    if (!text_form(current_context, flags, how)) return 1;
    // Computed in 64 bits and capped below. Five characters in 8 x 16 cells at scale 2 measure 80
    // by 32, or 32 by 80 when drawn upwards.
    const int64_t along = static_cast<int64_t>(text ? std::strlen(text) : 0) * how.font->cell_width * how.scale;
    const int64_t across = int64_t{how.font->cell_height} * how.scale;
    const int32_t a = along > INT32_MAX ? INT32_MAX : static_cast<int32_t>(along);
    const int32_t b = static_cast<int32_t>(across);
    if (width) *width = how.up ? b : a;
    if (height) *height = how.up ? a : b;
    return 0;
}

int32_t screen_font_glyph(int32_t cell_height, int32_t code, uint8_t* rows) {
    if (refused_off_screen_thread("screen_font_glyph")) return 1;
    const ModeFont* font = builtin_font(cell_height);
    if (!font) return set_error_text(1, "no built-in font has cells %d pixels high (8, 14 or 16)", cell_height);
    if (code < 0 || code > 255) return set_error_text(1, "glyph %d is not a code page 437 code (0 to 255)", code);
    if (!rows) return set_error_text(1, "no buffer for the glyph's rows");
    // Each glyph takes cell_height bytes, one per row, so code 65 in the 16-pixel font starts at
    // byte 1040. The caller's buffer must hold cell_height bytes.
    std::memcpy(rows, font->glyphs + static_cast<size_t>(code) * cell_height, static_cast<size_t>(cell_height));
    return 0;
}
