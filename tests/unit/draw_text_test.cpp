// Text drawn anywhere against a per-pixel reference built from the font tables: every built-in
// font at every depth, whole scales, across and turned up, opaque and transparent, cut at every
// edge of the view; the write mode; the extent; the glyphs copied out; bad input.
#include <random>
#include <string>

#include "draw_fixture.h"
#include "pscreen/draw.h"
#include "pscreen/errors.h"
#include "pscreen/text.h"
#include "screen/font_data.h"

namespace {

using namespace draw_test;
using screen_test::rec;

// A height other than 8 or 14 falls through to the 8 x 16 table, so callers may pass only 8, 14 or
// 16. Each table holds one byte per glyph row, and so as many bytes per character as the cell is
// high.
const uint8_t* glyphs_of(int32_t cell_height) {
    return cell_height == 8 ? FONT_8X8_GLYPHS : cell_height == 14 ? FONT_8X14_GLYPHS : FONT_8X16_GLYPHS;
}

// Must choose the same font for a height as glyphs_of does, or the drawing and the reference would
// use different tables.
int32_t font_flag(int32_t cell_height) {
    return cell_height == 8 ? PSCREEN_TEXT_8X8 : cell_height == 14 ? PSCREEN_TEXT_8X14 : PSCREEN_TEXT_8X16;
}

// What text at page pixel (px, py) puts on pixel (x, y): 1 for a set bit, 0 for a clear one, -1
// for a pixel it does not cover.
int reference_text(const std::string& text, int32_t h, int64_t s, bool up, int64_t px, int64_t py, int64_t x,
                   int64_t y) {
    // Back to the text's own frame: along the text and down the glyphs.
    const int64_t along = up ? py - y : x - px, down = up ? x - px : y - py;
    // Negative offsets must go before the divisions below: integer division rounds towards zero,
    // so an offset of -3 would count as column 0 of the first character.
    if (along < 0 || down < 0 || down >= h * s || along >= static_cast<int64_t>(text.size()) * 8 * s) return -1;
    // At scale 3 a character is 24 pixels long, so along = 50 gives index 50 / 24 = 2 and column
    // (50 % 24) / 3 = 0.
    const int64_t index = along / (8 * s), column = (along % (8 * s)) / s, row = down / s;
    // The cast keeps codes above 127 from turning into negative indexes where char is signed.
    const uint8_t bits = glyphs_of(h)[static_cast<uint8_t>(text[index]) * h + row];
    // The top bit of a row is its leftmost column.
    return (bits >> (7 - column)) & 1;
}

class TextAnywhereTest : public DrawTest {
protected:
    void TearDown() override {
        // The write mode outlives a single drawing call, so a test that ends in XOR or NOT must
        // not pass it on to the next.
        screen_set_write_mode(PSCREEN_PUT_COPY);
        DrawTest::TearDown();
    }
};

TEST_F(TextAnywhereTest, EveryFontScaleAndDirectionMatchesTheGlyphTablesAtEveryDepth) {
    std::mt19937 rng(14);
    // Letters, two control codes and two codes above 127: the reference looks each byte up as a
    // glyph, so a line feed has to be drawn and not obeyed.
    const std::string text = "Ag\x01\x0A\xDB\xB0";
    for (const int32_t depth : ALL_DEPTHS) {
        open_any_depth(depth);
        const GraphicsContext* ctx = current_context;
        // Both colours are cut to the depth's mask first, so they compare directly with what value
        // reads back.
        const uint32_t mask = ctx->color_mask, on = colour_for(depth) & mask, off = 0x36363636u & mask;
        for (const int32_t h : {8, 14, 16})
            for (const int64_t s : {1, 3})
                for (const bool up : {false, true})
                    for (const bool transparent : {false, true}) {
                        SCOPED_TRACE("depth " + std::to_string(depth) + " font " + std::to_string(h) + " scale " +
                                     std::to_string(s) + (up ? " up" : " across") +
                                     (transparent ? " transparent" : " opaque"));
                        // A random background shows up a stray write or a filled transparent
                        // pixel, which a blank page could hide.
                        random_values(rng);
                        const std::vector<uint32_t> before = snapshot();
                        // Text turned up runs towards smaller y, so it starts low: six characters
                        // at scale 3 take 144 pixels, rows 150 down to 7.
                        const int64_t px = 5, py = up ? 150 : 3;
                        const int32_t flags = font_flag(h) | PSCREEN_TEXT_SCALE(s) | (up ? PSCREEN_TEXT_UP : 0);
                        screen_draw_text(px, py, text.c_str(), on, transparent ? PSCREEN_TRANSPARENT : off, flags);
                        int wrong = 0;
                        for (int64_t y = 0; y < ctx->height; ++y)
                            for (int64_t x = 0; x < ctx->width; ++x) {
                                const int r = reference_text(text, h, s, up, px, py, x, y);
                                const uint32_t old = before[y * ctx->width + x];
                                const uint32_t want = r == 1 ? on : r == 0 && !transparent ? off : old;
                                // The counter rises on a mismatch only, so the first three are
                                // reported in detail and the assertion after the loops stops the
                                // test.
                                if (value(x, y) != want && ++wrong < 4)
                                    ADD_FAILURE() << x << ", " << y << ": " << value(x, y) << " not " << want;
                            }
                        ASSERT_EQ(wrong, 0);
                    }
        screen_close();
    }
}

TEST_F(TextAnywhereTest, CutAtEveryEdgeOfTheViewAndOffsetByItsCorner) {
    open_depth(8, 120, 90);
    screen_set_view(20, 15, 99, 74, -1, -1, 0);
    // Eleven characters of 8 pixels make 88, more than the view's 80. At view x -12 the text
    // starts at page x 8 and ends at 95, so its first 12 columns are cut.
    const std::string text = "\xDB\xDBXYZ\xDB\xDB\xDB\xDB\xDB\xDB";
    struct Case {
        float x, y;
        int32_t flags;
    };
    // Points in view coordinates, each putting the text across one or two of the view's edges.
    for (const Case& k : {Case{-12, 5, 0}, Case{60, 50, 0}, Case{10, -9, 0}, Case{-3, 70, PSCREEN_TEXT_UP},
                          Case{70, 20, PSCREEN_TEXT_UP | PSCREEN_TEXT_SCALE(2)}, Case{-1e6f, -1e6f, 0}}) {
        SCOPED_TRACE(std::to_string(k.x) + ", " + std::to_string(k.y));
        fill_page(0, 0);
        screen_draw_text(k.x, k.y, text.c_str(), 1, 2, PSCREEN_TEXT_8X8 | k.flags);
        // Scale 2 is the only one the cases name, so one flag test is enough; a case with another
        // scale would need its own factor here.
        const int64_t s = k.flags & PSCREEN_TEXT_SCALE(2) ? 2 : 1;
        for (int64_t y = 0; y < 90; ++y)
            for (int64_t x = 0; x < 120; ++x) {
                const bool in_view = x >= 20 && x <= 99 && y >= 15 && y <= 74;
                const int r = reference_text(text, 8, s, k.flags & PSCREEN_TEXT_UP, static_cast<int64_t>(k.x) + 20,
                                             static_cast<int64_t>(k.y) + 15, x, y);
                // Set bits are 1, clear bits 2 and the page 0, so a pixel wrongly left out,
                // painted outside the view or given the other colour differs in each case.
                ASSERT_EQ(value(x, y), in_view && r >= 0 ? (r ? 1u : 2u) : 0u) << x << ", " << y;
            }
    }
}

TEST_F(TextAnywhereTest, TheModesFontWriteModesLockAndMarks) {
    open_recorded(12);  // 640 x 480 at 4 bits: the mode's font is 8 x 16
    clear_marks();
    forget_calls();
    screen_draw_text(100, 200, "Hi", 15, PSCREEN_TRANSPARENT, PSCREEN_TEXT_MODE_FONT);
    EXPECT_EQ(rec.locks, 1);
    // Transparent: only the rows that hold set bits are written and marked.
    int first = -1, last = -1;
    // A row counts when either glyph has a bit in it, hence the OR. The code times 16 is where a
    // glyph starts: 'H' is 72, so its rows begin at byte 1152.
    for (int r = 0; r < 16; ++r)
        if (FONT_8X16_GLYPHS['H' * 16 + r] | FONT_8X16_GLYPHS['i' * 16 + r]) {
            if (first < 0) first = r;
            last = r;
        }
    EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{200 + first, 200 + last}}));
    // An 8 x 8 font on a mode without one.
    screen_draw_text(0, 0, "\xDB", 9, 0, PSCREEN_TEXT_8X8);
    // The far corner of the 8 x 8 cell is painted and the row just below it is not.
    EXPECT_EQ(pixel(0, 7, 7), 9);
    EXPECT_EQ(pixel(0, 0, 8), 0);
    // XOR twice restores; NOT inverts within the 4 bits.
    const std::vector<uint32_t> before = snapshot();
    screen_set_write_mode(PSCREEN_PUT_XOR);
    screen_draw_text(3, 4, "xor", 6, 5, PSCREEN_TEXT_8X14);
    // Without this check the restore test would also pass if nothing were drawn at all.
    EXPECT_NE(snapshot(), before);
    screen_draw_text(3, 4, "xor", 6, 5, PSCREEN_TEXT_8X14);
    EXPECT_EQ(snapshot(), before);
    screen_set_write_mode(PSCREEN_PUT_NOT);
    screen_draw_text(300, 300, "\xDB", 1, PSCREEN_TRANSPARENT, PSCREEN_TEXT_8X16);
    // NOT writes the colour inverted, not the page: 1 within four bits becomes 14, where inverting
    // a blank pixel would give 15.
    EXPECT_EQ(pixel(0, 303, 305), 14);
}

TEST_F(TextAnywhereTest, ExtentGlyphsAndBadInput) {
    open_depth(8);
    int32_t w = -1, h = -1;
    EXPECT_EQ(screen_text_extent("hello", PSCREEN_TEXT_8X14 | PSCREEN_TEXT_SCALE(3), &w, &h), 0);
    EXPECT_EQ(w, 5 * 8 * 3);
    EXPECT_EQ(h, 14 * 3);
    // Turned up, the two sides change places: five characters of 8 pixels are now the height.
    EXPECT_EQ(screen_text_extent("hello", PSCREEN_TEXT_8X8 | PSCREEN_TEXT_UP, &w, &h), 0);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 40);
    // Null text measures as empty and is no error, and either result pointer may be null.
    EXPECT_EQ(screen_text_extent(nullptr, 0, &w, &h), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(screen_text_extent("a", 0, nullptr, nullptr), 0);
    // Each of these flag values must be refused by both calls: the extent returns 1 with width 0,
    // and drawing sets the last error and leaves the page blank.
    for (const int32_t flags : {0x8, 0x10000, PSCREEN_TEXT_SCALE(65), -1}) {
        EXPECT_EQ(screen_text_extent("a", flags, &w, &h), 1);
        EXPECT_EQ(w, 0);
        fill_page(0, 0);
        screen_draw_text(10, 10, "a", 1, 2, flags);
        EXPECT_EQ(pscreen_last_error(), 1);
        EXPECT_TRUE(painted().empty());
    }
    // One byte more than the tallest glyph, so that rows[height] is still a guard byte at height
    // 16.
    uint8_t rows[17];
    for (const int32_t height : {8, 14, 16})
        for (int32_t code = 0; code < 256; ++code) {
            std::memset(rows, 0xEE, sizeof rows);
            ASSERT_EQ(screen_font_glyph(height, code, rows), 0);
            EXPECT_EQ(std::memcmp(rows, glyphs_of(height) + code * height, static_cast<size_t>(height)), 0);
            EXPECT_EQ(rows[height], 0xEE);  // nothing past the glyph
        }
    // Unknown heights first, then codes just outside 0 to 255 and far below it.
    for (const auto& [height, code] : {std::pair{9, 65}, {0, 65}, {-8, 65}, {8, -1}, {8, 256}, {16, INT32_MIN}})
        EXPECT_EQ(screen_font_glyph(height, code, rows), 1);
    EXPECT_EQ(screen_font_glyph(8, 65, nullptr), 1);
    fill_page(0, 0);
    // A point that is not finite, a null text and a finite point beyond the 32-bit range must each
    // paint nothing.
    screen_draw_text(std::nanf(""), 3, "a", 1, 2, 0);
    screen_draw_text(3, HUGE_VALF, "a", 1, 2, 0);
    screen_draw_text(3, 3, nullptr, 1, 2, 0);
    screen_draw_text(-3e9f, 3e9f, "far away", 1, 2, 0);
    EXPECT_TRUE(painted().empty());
}

}  // namespace
