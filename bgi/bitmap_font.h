// The 8 x 8 bitmap font of code page 437, the default font of BGI text.
#pragma once

#include <cstdint>

namespace pscreen::bgi {

// Reads the screen's 8 x 8 glyphs once; must be called while no screen is open.
void load_bitmap_font();
// The 8 rows of code's glyph, bit 7 the left pixel (all clear before load_bitmap_font).
const uint8_t* glyph_rows(unsigned char code);

}  // namespace pscreen::bgi
