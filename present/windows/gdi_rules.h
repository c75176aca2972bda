// The GDI back end's decisions that depend on numbers only.
#pragma once

#include <cstdint>

// Display lines first..last, both marked; first is -1 when no line is marked.
struct LineSpan {
    int32_t first;
    int32_t last;
};
// The span from the first to the last marked line of dirty (lines bytes); unmarked lines between
// them belong to it.
LineSpan marked_span(const uint8_t* dirty, int32_t lines);

// Row length in bytes of a device-independent bitmap row holding pitch bytes: the desktop reads
// bitmap rows in whole 32-bit words.
int32_t bitmap_row_bytes(int32_t pitch);
