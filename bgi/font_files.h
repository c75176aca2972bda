// The fonts a program can select: the bitmap font (0), Borland's ten stroked fonts by file name,
// and up to ten more from installuserfont, loaded when first selected.
#pragma once

#include "bgi/stroke_font.h"

namespace pscreen::bgi {

// Font numbers 0 .. FONT_SLOTS - 1.
constexpr int FONT_SLOTS = 21;

// True when font names a known font (the bitmap font or one with a file name or data).
bool font_known(int font);
// The stroked font of number font, loading its file on the first call; null when it is the
// bitmap font or cannot be had, with the reason in error (grFontNotFound, grInvalidFont, grOk).
const StrokeFont* stroke_font(int font, int& error);
// Drops the fonts loaded from files (closegraph); registered fonts and installed names stay.
void forget_fonts();

}  // namespace pscreen::bgi
