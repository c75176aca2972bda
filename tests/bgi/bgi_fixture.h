// Shared pieces of the BGI tests: a headless VGA screen opened by initgraph, pixels read back in
// screen coordinates, and small .CHR font files made in memory from the format's description.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pscreen/graphics.h"
#include "pscreen/pixels.h"
#include "pscreen/screen.h"

namespace bgi_test {

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

inline void set_env(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value) setenv(name, value, 1);
    else unsetenv(name);
#endif
}

class BgiTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_env("SCREEN_DRIVER", "null");
        open(VGA, VGAHI);
    }
    void TearDown() override {
        closegraph();
        graphresult();
    }
    static void open(int driver, int mode) {
        int gd = driver, gm = mode;
        initgraph(&gd, &gm, "");
        ASSERT_EQ(graphresult(), grOk);
    }
    // Every pixel of the rectangle that is not 0, with its screen coordinates.
    static PixelSet lit(int x1 = 0, int y1 = 0, int x2 = 639, int y2 = 479) {
        PixelSet out;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (screen_get_pixel(x, y) != 0) out.insert({x, y});
        return out;
    }
    static PixelSet box(int x1, int y1, int x2, int y2) {
        PixelSet out;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) out.insert({x, y});
        return out;
    }
};

// One character of a test font: its width and its strokes as (x, y, draw) with y up.
struct TestGlyph {
    int width;
    std::vector<std::vector<int>> strokes;
};

// A .CHR file: "PK", a description ended by 0x1A, a header of 0x80 bytes, then the stroke header,
// offsets, widths and strokes (two bytes each: operation bits 7, signed seven-bit coordinates).
inline std::vector<uint8_t> make_chr(const char* name, int first, const std::vector<TestGlyph>& glyphs, int cap = 10,
                                     int descender = -2) {
    std::vector<uint8_t> f = {'P', 'K', 8, 8};
    for (const char* d = "BGI test font"; *d; ++d) f.push_back(static_cast<uint8_t>(*d));
    f.push_back(0x1A);
    const size_t sizes_at = f.size();
    f.insert(f.end(), {0x80, 0x00});
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(name[i]));
    f.insert(f.end(), {0, 0, 1, 0, 0, 1});
    f.resize(0x80, 0);
    const int count = static_cast<int>(glyphs.size());
    const int defs = 16 + 3 * count;
    f.insert(f.end(), {'+', static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8), 0,
                       static_cast<uint8_t>(first), static_cast<uint8_t>(defs), static_cast<uint8_t>(defs >> 8), 0,
                       static_cast<uint8_t>(cap), 0, static_cast<uint8_t>(descender), 0, 0, 0, 0, 0});
    std::vector<uint8_t> strokes;
    std::vector<int> offsets;
    for (const TestGlyph& g : glyphs) {
        offsets.push_back(static_cast<int>(strokes.size()));
        for (const auto& s : g.strokes) {
            strokes.push_back(static_cast<uint8_t>(0x80 | (s[0] & 0x7F)));
            strokes.push_back(static_cast<uint8_t>((s[2] ? 0x80 : 0) | (s[1] & 0x7F)));
        }
        strokes.insert(strokes.end(), {0, 0});
    }
    for (int o : offsets) f.insert(f.end(), {static_cast<uint8_t>(o), static_cast<uint8_t>(o >> 8)});
    for (const TestGlyph& g : glyphs) f.push_back(static_cast<uint8_t>(g.width));
    f.insert(f.end(), strokes.begin(), strokes.end());
    const size_t data = f.size() - 0x80;
    f[sizes_at + 6] = static_cast<uint8_t>(data);
    f[sizes_at + 7] = static_cast<uint8_t>(data >> 8);
    return f;
}

// 'A' a box 8 wide and 10 high, 'B' a diagonal from the origin to (8, 10), 'C' a line below the
// baseline.
inline std::vector<uint8_t> box_font(const char* name = "TRIP") {
    return make_chr(name, 'A',
                    {{10, {{0, 0, 0}, {0, 10, 1}, {8, 10, 1}, {8, 0, 1}, {0, 0, 1}}},
                     {12, {{0, 0, 0}, {8, 10, 1}}},
                     {6, {{0, -2, 0}, {4, -2, 1}}}});
}

}  // namespace bgi_test
