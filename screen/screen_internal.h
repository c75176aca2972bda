// Helpers shared by the screen's own files; not part of its public face.
#pragma once

#include <cstdint>

// Blanks text rows first..last of the work page's grid with the current colours.
void blank_text_rows(int32_t first_row, int32_t last_row);
// Records that a cell of a page's text grid was written, so the next clear blanks the grid again.
void text_cells_written(int32_t page);
// Installs the mode's built-in palette on the open screen of depth 8 or less, under the lock.
void reset_palette();
