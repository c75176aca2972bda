// BUILTIN_DATA: the palettes and fonts that screen modes refer to. Constant, so always ready.
#pragma once

#include "screen/graphics_context.h"

namespace pscreen {

extern const ModePalette PALETTE_2;
extern const ModePalette PALETTE_16;
extern const ModePalette PALETTE_64;
extern const ModePalette PALETTE_256;
extern const ModeFont FONT_8X8;
extern const ModeFont FONT_8X14;
extern const ModeFont FONT_8X16;

// The pixel-value-to-palette-entry table of modes 1, 2, 7, 8 and 9; null for every other mode.
const uint8_t* color_association(int32_t mode);

}  // namespace pscreen
