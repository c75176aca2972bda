// Conversion of the visible page's marked lines into the display's pixel format.
#pragma once

#include <cstdint>

namespace pscreen {

// Which channel occupies the lowest bits of a display pixel.
enum class ChannelOrder { blue_low, red_low };

// Converts every marked display line of the visible page into destination; unmarked lines are
// left untouched and the marks are not changed (the caller clears them).
using Converter = void (*)(uint8_t* destination, int32_t destination_pitch);

inline constexpr int CONVERTER_COUNT = 48;
// Four groups of twelve: plain red_low, plain blue_low, packed red_low, packed blue_low; within a
// group the paletted, 16-bit and 32-bit screen classes; within a class display depths 15, 16, 24, 32.
extern const Converter CONVERTER_TABLE[CONVERTER_COUNT];

// A rectangle of display pixels: columns left..right - 1 of display lines top..bottom - 1.
struct DisplayRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Runs converter over rect only: the marked display lines among top..bottom - 1 (widened to whole
// page rows when lines are doubled), columns left..right - 1 of them, into the same place of the
// destination, whose first line starts at destination with display_bytes (1..4) per pixel. The
// rect is clipped to the display; nothing outside it is read or written, the marks are not changed.
void convert_rect(Converter converter, int32_t display_bytes, uint8_t* destination, int32_t destination_pitch,
                  DisplayRect rect);

// Columns first..end - 1 of one page row; none when first >= end.
struct ColumnSpan {
    int32_t first;
    int32_t end;
};

// Says which columns of page row row (its pixels at line) to convert; may update state as it goes.
using SpanFinder = ColumnSpan (*)(void* state, int32_t row, const uint8_t* line);

// Runs converter once over the whole visible page, by page rows: for each row with a marked line,
// find(state, row, that row of the page) names the columns to convert, into every display line of
// the row, while the row is in cache. The marks are not changed; nothing happens (find is never
// called) without a screen, converter or destination, or with display_bytes outside 1..4.
void convert_changed_spans(Converter converter, int32_t display_bytes, uint8_t* destination, int32_t destination_pitch,
                           SpanFinder find, void* state);

// Copies marked lines unchanged (pitch bytes each; within convert_rect, the rect's bytes).
void copy_lines(uint8_t* destination, int32_t destination_pitch);

// The converter for the current screen and a display of display_bits (8, 15, 16, 24, 32) in
// order; null when none fits. Refills conversion_table for 16-bit screens.
Converter select_converter(int32_t display_bits, ChannelOrder order);

}  // namespace pscreen
