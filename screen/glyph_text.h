// Text drawn anywhere on the drawing target in any built-in font: glyphs at a pixel, scaled by
// whole factors, across or turned a quarter counterclockwise.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/screen.h"

namespace pscreen {

struct GlyphText {
    const ModeFont* font;
    int32_t scale;  // screen pixels across and down per font pixel, 1 or more
    bool up;        // turned 90 degrees counterclockwise: the text reads upwards
    uint32_t on;    // drawn values (draw_colour.h) of set and clear glyph bits
    uint32_t off;
    bool transparent;  // clear bits leave the target alone
};

// The built-in font of a cell height (8, 14 or 16); null for another.
const ModeFont* builtin_font(int32_t cell_height);

// Draws n code page 437 glyphs with the first one's top-left font pixel at page pixel p (for
// upward text the glyph's top-left corner, turned: the text goes up and right from p), clipped to
// the view, in the write mode, under the lock, marking the rows written when the target is shown.
void draw_glyph_text(GraphicsContext* ctx, PixelPoint64 p, const unsigned char* text, size_t n, const GlyphText& how);

}  // namespace pscreen
