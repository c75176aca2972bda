// Stroked fonts as the .CHR files hold them: each character a path of moves and draws on a grid
// with y up from the baseline, and a width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pscreen::bgi {

// The most strokes a character keeps (Borland's own have well under a hundred).
constexpr size_t MAX_STROKES = 4096;

struct Stroke {
    int x, y;
    bool draw;  // a line from the last point; else a move
};

struct StrokeFont {
    std::string name;                          // the four-letter name of the file's header ("TRIP")
    int cap = 0, baseline = 0, descender = 0;  // heights from the origin; descender below 0
    int widths[256] = {};
    std::vector<Stroke> strokes[256];
};

// The font a .CHR file's bytes describe; nothing when they are not one (a wrong signature, offsets
// or counts beyond the bytes). Reads no byte past size.
std::optional<StrokeFont> parse_stroke_font(const uint8_t* data, size_t size);
// The bytes a file whose first bytes are data claims (its header and stroke data), read from at
// most its first 256 bytes' header; 0 when they are not a font's.
size_t stroke_font_size(const uint8_t* data);

}  // namespace pscreen::bgi
