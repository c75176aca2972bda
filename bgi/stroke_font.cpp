// Reads the .CHR format: "PK", a description ended by 0x1A, the header's size, name and data size,
// then at the header's size the stroke header ('+', character count, first code, offset of the
// strokes, cap, baseline and descender heights), the offsets and widths, and the strokes: two
// bytes each, the top bits the operation (end, move, draw), the low seven a signed coordinate.
#include "bgi/stroke_font.h"

#include <cstring>

namespace pscreen::bgi {
namespace {

int u16(const uint8_t* p) { return p[0] | p[1] << 8; }
int s8(uint8_t v) { return v < 128 ? v : v - 256; }
int s7(uint8_t v) { return (v & 0x40) ? (v & 0x7F) - 128 : v & 0x7F; }

// Offset of the 0x1A ending the description within the first 256 bytes, or -1.
long description_end(const uint8_t* data, size_t size) {
    if (size < 2 || data[0] != 'P' || data[1] != 'K') return -1;
    const size_t limit = size < 256 ? size : 256;
    const void* at = std::memchr(data, 0x1A, limit);
    return at ? static_cast<const uint8_t*>(at) - data : -1;
}

// The strokes of one character from offset on, up to its end mark (or the data's end), at most
// MAX_STROKES: characters may share their strokes' bytes, and a file of such is no reason for
// hundreds of copies of all of them.
std::vector<Stroke> read_strokes(const uint8_t* data, size_t size, size_t offset) {
    std::vector<Stroke> path;
    for (size_t at = offset; at + 1 < size && path.size() < MAX_STROKES; at += 2) {
        const bool op1 = data[at] & 0x80, op2 = data[at + 1] & 0x80;
        if (!op1 && !op2) break;
        if (!op1) continue;  // the scan operation draws nothing
        path.push_back(Stroke{s7(data[at]), s7(data[at + 1]), op2});
    }
    return path;
}

}  // namespace

size_t stroke_font_size(const uint8_t* data) {
    if (!data) return 0;
    const long end = description_end(data, 256);
    if (end < 0) return 0;
    return static_cast<size_t>(u16(data + end + 1)) + static_cast<size_t>(u16(data + end + 7));
}

std::optional<StrokeFont> parse_stroke_font(const uint8_t* data, size_t size) {
    const long end = description_end(data, size);
    if (end < 0 || static_cast<size_t>(end) + 11 > size) return std::nullopt;
    const size_t header = static_cast<size_t>(u16(data + end + 1));
    if (header + 16 > size || data[header] != '+') return std::nullopt;
    const uint8_t* h = data + header;
    const int count = u16(h + 1), first = h[4];
    const size_t strokes = header + static_cast<size_t>(u16(h + 5));
    if (count < 1 || header + 16 + 3 * static_cast<size_t>(count) > size || strokes > size) return std::nullopt;
    StrokeFont font;
    font.name.assign(reinterpret_cast<const char*>(data + end + 3), 4);
    font.cap = s8(h[8]);
    font.baseline = s8(h[9]);
    font.descender = s8(h[10]);
    for (int i = 0; i < count && first + i < 256; ++i) {
        const size_t offset = strokes + static_cast<size_t>(u16(h + 16 + 2 * i));
        if (offset >= size) return std::nullopt;
        font.widths[first + i] = h[16 + 2 * count + i];
        font.strokes[first + i] = read_strokes(data, size, offset);
    }
    return font;
}

}  // namespace pscreen::bgi
