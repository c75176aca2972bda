// What the screen's text operations share: characters put at the text cursor of the open screen.
// Every function here expects the caller to hold the presentation lock and to have pointed the
// drawing target at the work page.
#pragma once

#include <cstdint>

#include "screen/graphics_context.h"

namespace pscreen {

// Writes one code page 437 character at the text cursor as a console does: CR, LF, BS, TAB and
// BEL act, every other code draws its glyph.
void text_put_char(GraphicsContext* ctx, uint8_t ch);
// Draws the glyph of any code at the text cursor and advances it, wrapping as text does.
void text_put_glyph(GraphicsContext* ctx, uint8_t ch);
// Erases the character before the text cursor and moves the cursor onto it, across a line start.
void text_erase_back(GraphicsContext* ctx);

}  // namespace pscreen
