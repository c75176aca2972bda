// Conversion of characters to code page 437 by tables of our own, so that every platform converts
// the same way: Unicode directly (what X11 delivers), Windows-1252 by way of Unicode
// (what the Windows character events deliver), and back for text read from the screen. '?' stands
// for a character code page 437 lacks.
#include <algorithm>
#include <array>
#include <cstdint>

#include "screen/cp437.h"

namespace pscreen {

namespace {

constexpr uint8_t SUBSTITUTE = '?';

// The Unicode character of each code page 437 byte 128..255.
constexpr char16_t CP437_HIGH[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 0xE8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

// The PC's symbols shown for the code page 437 bytes 0..31 (0 has none) and 127.
constexpr char16_t CP437_SYMBOLS[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0x08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 0x18
};
constexpr char16_t CP437_HOUSE = 0x2302;

// The Unicode character of each Windows-1252 byte 0x80..0x9F. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value, as Windows
// converts them; 0xA0..0xFF are the Latin-1 characters of the same value.
constexpr char16_t CP1252_C1[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

struct InverseEntry {
    char16_t unicode;
    uint8_t cp437;
};

// CP437_HIGH inverted and sorted by Unicode character, for a binary search.
constexpr std::array<InverseEntry, 128> make_inverse() {
    std::array<InverseEntry, 128> inverse{};
    for (int i = 0; i < 128; ++i) inverse[i] = {CP437_HIGH[i], static_cast<uint8_t>(128 + i)};
    std::sort(inverse.begin(), inverse.end(),
              [](const InverseEntry& a, const InverseEntry& b) { return a.unicode < b.unicode; });
    return inverse;
}

constexpr std::array<InverseEntry, 128> CP437_INVERSE = make_inverse();

constexpr bool strictly_ascending() {
    for (size_t i = 1; i < CP437_INVERSE.size(); ++i)
        if (CP437_INVERSE[i - 1].unicode >= CP437_INVERSE[i].unicode) return false;
    return true;
}
static_assert(strictly_ascending(), "each Unicode character appears once in CP437_HIGH");
static_assert(CP437_INVERSE.front().unicode > 0x7F, "CP437_HIGH holds no ASCII character");

}  // namespace

uint8_t unicode_to_cp437(char32_t c) {
    // ASCII, the control characters (Ctrl+letter gives 1..26) and DEL are their own codes.
    if (c < 0x80) return static_cast<uint8_t>(c);
    if (c > 0xFFFF) return SUBSTITUTE;
    const auto* it = std::lower_bound(CP437_INVERSE.begin(), CP437_INVERSE.end(), static_cast<char16_t>(c),
                                      [](const InverseEntry& e, char16_t u) { return e.unicode < u; });
    if (it != CP437_INVERSE.end() && it->unicode == c) return it->cp437;
    return SUBSTITUTE;
}

uint8_t unicode_to_cp437_glyph(char32_t c) {
    if (c == CP437_HOUSE) return 127;
    for (uint8_t i = 1; i < 32; ++i)
        if (c == CP437_SYMBOLS[i]) return i;
    return unicode_to_cp437(c);
}

char16_t cp437_to_unicode(uint8_t c) { return c < 0x80 ? c : CP437_HIGH[c - 0x80]; }

uint8_t cp1252_to_cp437(uint8_t c) {
    if (c >= 0x80 && c < 0xA0) return unicode_to_cp437(CP1252_C1[c - 0x80]);
    return unicode_to_cp437(c);
}

std::u32string decode_utf16(const char16_t* text, size_t n) {
    std::u32string chars;
    chars.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        if (high && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            chars.push_back(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            chars.push_back(c);
        }
    }
    return chars;
}

}  // namespace pscreen
