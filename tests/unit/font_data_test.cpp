// The glyphs compiled into the library are exactly those of the font files in screen/fonts/, each
// under the code the library's own code page 437 table gives its character: a wrong byte, a glyph
// in the wrong place or a missing one fails, whatever the generator did.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "screen/cp437.h"
#include "screen/font_data.h"

using namespace pscreen;

namespace {

// The font files keep the double note (code 14) under U+266C; the library's table names U+266B.
constexpr char32_t FILE_DOUBLE_NOTE = 0x266C, DOUBLE_NOTE = 0x266B;

using Glyphs = std::map<char32_t, std::vector<uint8_t>>;

// Code point -> rows of a CODEPOINT:BITMAP file; a malformed line fails the calling test.
Glyphs read_hex_font(const std::string& path, int32_t height) {
    std::ifstream in(path);
    EXPECT_TRUE(in.is_open()) << path;
    Glyphs glyphs;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t colon = line.find(':');
        const std::string bitmap = colon == std::string::npos ? "" : line.substr(colon + 1);
        EXPECT_EQ(bitmap.size(), static_cast<size_t>(height) * 2) << path << ":" << number;
        if (bitmap.size() != static_cast<size_t>(height) * 2) continue;
        std::vector<uint8_t> rows;
        for (size_t i = 0; i < bitmap.size(); i += 2)
            rows.push_back(static_cast<uint8_t>(std::stoul(bitmap.substr(i, 2), nullptr, 16)));
        const char32_t u = static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
        EXPECT_TRUE(glyphs.emplace(u, rows).second) << path << ":" << number << " repeats a code point";
    }
    return glyphs;
}

struct FontCase {
    const char* file;
    const uint8_t* data;
    int32_t height;
};

constexpr FontCase FONTS[] = {
    {"vgarom-8x8.hex", FONT_8X8_GLYPHS, 8},
    {"vgarom-8x14.hex", FONT_8X14_GLYPHS, 14},
    {"vgarom-8x16.hex", FONT_8X16_GLYPHS, 16},
};

TEST(FontData, EveryGlyphOfEveryCellSizeIsTheFontFilesOwn) {
    for (const FontCase& f : FONTS) {
        SCOPED_TRACE(f.file);
        const Glyphs glyphs = read_hex_font(std::string(FONT_SOURCE_DIR) + "/" + f.file, f.height);
        std::vector<bool> seen(256, false);
        for (const auto& [stored, rows] : glyphs) {
            const char32_t u = stored == FILE_DOUBLE_NOTE ? DOUBLE_NOTE : stored;
            const uint8_t code = unicode_to_cp437_glyph(u);
            ASSERT_TRUE(code != '?' || u == U'?') << "U+" << std::hex << static_cast<uint32_t>(stored)
                                                  << " is no code page 437 character";
            ASSERT_FALSE(seen[code]) << "two glyphs for code " << int{code};
            seen[code] = true;
            const std::vector<uint8_t> built(f.data + code * f.height, f.data + (code + 1) * f.height);
            EXPECT_EQ(built, rows) << "code " << int{code};
        }
        // Code 0 has no character; a file without it leaves it blank.
        if (!seen[0]) {
            EXPECT_EQ(std::vector<uint8_t>(f.data, f.data + f.height), std::vector<uint8_t>(f.height, 0));
            seen[0] = true;
        }
        for (int code = 0; code < 256; ++code) EXPECT_TRUE(seen[code]) << "no glyph for code " << code;
    }
}

}  // namespace
