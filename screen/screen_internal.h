// Helpers shared by the screen's own files; not part of its public face.
#pragma once

#include <cstdint>

#include "screen/graphics_context.h"

namespace pscreen {

// Points line_starts at the rows of the given page (its drawing target from now on).
void point_line_starts_at(GraphicsContext* ctx, int32_t page);

// Blanks text rows first..last of the given page's grid with the current colours, unless the grid
// is known to hold those blanks already.
void blank_text_grid(GraphicsContext* ctx, int32_t page, int32_t first_row, int32_t last_row);
// Blanks text rows first..last of the work page's grid with the current colours.
void blank_text_rows(int32_t first_row, int32_t last_row);
// Records that a cell of a page's text grid was written, so the next clear blanks the grid again.
void text_cells_written(int32_t page);

// Installs the mode's built-in palette on the open screen of depth 8 or less, hands it to the back
// end under the lock and marks every line.
void palette_reset();
// Sets palette entries first..first + count - 1 of the open screen to packed colours (the top byte
// ignored), hands them to the back end under the lock and marks every line. The caller has checked
// that the entries exist.
void palette_store(int32_t first, int32_t count, const uint32_t* colours);

}  // namespace pscreen
