// Helpers shared by the screen's own files; not part of its public face.
#pragma once

#include <cstdint>

// Blanks text rows first..last of the work page's grid with the current colours.
void blank_text_rows(int32_t first_row, int32_t last_row);
