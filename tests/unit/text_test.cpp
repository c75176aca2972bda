// Text on graphics screens: glyphs in every cell size, wrapping, scrolling in the text view,
// control characters, the cell grid, the text width and the line editor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "input/text_entry.h"
#include "screen/cp437.h"
#include "screen/font_data.h"
#include "screen_fixture.h"

using namespace pscreen;

namespace {

using screen_test::rec;
using screen_test::ScreenTest;

class TextTest : public ScreenTest {
protected:
    static void print(const std::string& s) { screen_print(s.data(), s.size()); }
    static void print_wide(const std::u16string& s) { write_wide_text(s.data(), s.size()); }
    static int32_t cell(int32_t row, int32_t col) {
        uint32_t fg, bg;
        return screen_read_cell(row, col, &fg, &bg);
    }
    // The pixels of 1-based text cell (row, col) in page pg, as font rows (1 = foreground).
    static std::vector<uint8_t> cell_rows(int pg, int32_t row, int32_t col, uint8_t fg) {
        const GraphicsContext* ctx = current_context;
        const int32_t h = ctx->font->cell_height;
        const int32_t w = ctx->width / ctx->text_cols, scale = w / 8;
        std::vector<uint8_t> rows;
        for (int32_t y = 0; y < h; ++y) {
            uint8_t bits = 0;
            for (int32_t x = 0; x < 8; ++x) {
                const uint8_t first = pixel(pg, (col - 1) * w + x * scale, (row - 1) * h + y);
                for (int32_t s = 1; s < scale; ++s)
                    EXPECT_EQ(pixel(pg, (col - 1) * w + x * scale + s, (row - 1) * h + y), first);
                if (first == fg) bits |= static_cast<uint8_t>(0x80 >> x);
            }
            rows.push_back(bits);
        }
        return rows;
    }
    static std::vector<uint8_t> glyph(const uint8_t* font, int32_t h, int code) {
        return {font + code * h, font + (code + 1) * h};
    }
};

// Every code of every font, written as wide text (the PC symbols reach the control codes), lands
// byte for byte in its cell in the foreground and background colours.
TEST_F(TextTest, EveryGlyphOfEveryCellSizeIsDrawnExactly) {
    struct Case {
        int32_t mode;
        const uint8_t* font;
        int32_t height;
    };
    for (const Case c : {Case{13, FONT_8X8_GLYPHS, 8}, Case{9, FONT_8X14_GLYPHS, 14}, Case{18, FONT_8X16_GLYPHS, 16}}) {
        SCOPED_TRACE(c.mode);
        open_headless(c.mode, 1);
        ASSERT_EQ(current_context->font->cell_height, c.height);
        screen_set_color(15, 1);
        for (int code = 0; code < 256; ++code) {
            screen_locate(2, 3);
            char16_t wide = static_cast<char16_t>(code);
            if (code >= 1 && code < 32) {
                static const char16_t symbols[32] = {0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                                     0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                                     0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                                     0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
                wide = symbols[code];
            } else if (code >= 128) {
                wide = cp437_to_unicode(static_cast<uint8_t>(code));
            } else if (code == 127) {
                wide = u'\u2302';
            }
            write_wide_text(&wide, 1);
            ASSERT_EQ(cell_rows(0, 2, 3, 15), glyph(c.font, c.height, code)) << "code " << code;
            ASSERT_EQ(cell(2, 3), code);
        }
        // Background pixels carry the background colour.
        EXPECT_EQ(pixel(0, 2 * 8 + 7, c.height), 1);
    }
}

TEST_F(TextTest, TextWrapsAtTheLineEndOnlyWhenMoreFollows) {
    open_headless();
    screen_locate(1, 79);
    print("abc");
    EXPECT_EQ(cell(1, 79), 'a');
    EXPECT_EQ(cell(1, 80), 'b');
    EXPECT_EQ(cell(2, 1), 'c');
    EXPECT_EQ(screen_cursor_pos(), 2 << 16 | 2);
    // A full line followed by a line feed advances one line, not two.
    screen_locate(5, 1);
    print(std::string(80, 'x') + "\ny");
    EXPECT_EQ(screen_cursor_row(), 6);
    EXPECT_EQ(cell(6, 1), 'y');
    EXPECT_EQ(cell(7, 1), 32);
}

// No character is written over by what follows it: a tab after the last column, a line feed
// on the last screen row below a text view, a wrap there.
TEST_F(TextTest, NoCharacterIsLostAtTheEdges) {
    open_headless();
    screen_locate(1, 1);
    print(std::string(80, 'a') + "\tX");
    EXPECT_EQ(cell(1, 80), 'a');
    EXPECT_EQ(cell(2, 1), 32);
    EXPECT_EQ(cell(2, 9), 'X');  // the tab starts from the next line's first column

    screen_locate(1, 1);
    print("top");
    set_text_view(5, 10, false);
    screen_locate(30, 1);
    print("x\ny");  // below the view the whole screen scrolls, as on a console without one
    EXPECT_EQ(cell(29, 1), 'x');
    EXPECT_EQ(cell(30, 1), 'y');
    EXPECT_EQ(screen_cursor_pos(), 30 << 16 | 2);
    EXPECT_EQ(cell_rows(0, 29, 1, 15), glyph(FONT_8X16_GLYPHS, 16, 'x'));
    screen_locate(30, 79);
    print("abc");
    EXPECT_EQ(cell(29, 79), 'a');
    EXPECT_EQ(cell(29, 80), 'b');
    EXPECT_EQ(cell(30, 1), 'c');
    EXPECT_EQ(cell(28, 1), 'x');
    set_text_view(0, 0, false);
}

// Each UTF-16 character is one cell: a surrogate pair is one character without a glyph.
TEST_F(TextTest, ASurrogatePairIsOneCharacter) {
    struct Case {
        std::u16string text;
        std::vector<int32_t> cells;
    };
    const Case cases[] = {
        {u"\U0001F600Z", {'?', 'Z', 32}},
        {u"a\xD83DZ", {'a', '?', 'Z'}},        // a lone high surrogate
        {u"\xDE00\xD83D", {'?', '?', 32}},      // the halves in the wrong order
        {u"\xD83D", {'?', 32, 32}},              // cut off at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.cells));
        open_headless();
        screen_locate(4, 10);
        print_wide(c.text);
        for (size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(cell(4, 10 + static_cast<int32_t>(i)), c.cells[i]) << i;
    }
    EXPECT_EQ(decode_utf16(u"\U0001F600\u00e9", 3), std::u32string(U"\U0001F600\u00e9"));
}

// The cursor reports the cell text goes to: a place beyond the grid is its last row or column.
TEST_F(TextTest, LocateKeepsTheCursorOnTheGrid) {
    struct Case {
        int32_t mode, row, col, at_row, at_col;
    };
    const Case cases[] = {
        {18, 40000, 3, 30, 3}, {18, 2, 500, 2, 80}, {18, 2147483647, 2147483647, 30, 80},
        {13, 26, 41, 25, 40},  {18, 30, 80, 30, 80}, {18, -5, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " at " << c.row << ", " << c.col);
        open_headless(c.mode, 1);
        screen_locate(c.row, c.col);
        EXPECT_EQ(screen_cursor_row(), c.at_row);
        EXPECT_EQ(screen_cursor_col(), c.at_col);
        EXPECT_EQ(screen_cursor_pos(), c.at_row << 16 | c.at_col);
        print("Q");
        EXPECT_EQ(cell(c.at_row, c.at_col), 'Q');
    }
    ASSERT_EQ(screen_open_size(3, 2, 8, 1, SCREEN_NO_WINDOW, 0), 0);  // no text cells at all
    screen_locate(5, 5);
    EXPECT_EQ(screen_cursor_pos(), 1 << 16 | 1);
}

TEST_F(TextTest, ControlCharactersMoveTheCursorAndDrawNothing) {
    struct Case {
        const char* text;
        int32_t row, col;  // cursor after writing at row 3, column 10
    };
    for (const Case c : {Case{"\r", 3, 1}, Case{"\n", 4, 1}, Case{"\b", 3, 9}, Case{"\t", 3, 17}, Case{"\a", 3, 10},
                         Case{"\r\n", 4, 1}, Case{"\b\b\b\b\b\b\b\b\b\b\b", 3, 1}}) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        open_headless();
        screen_locate(3, 10);
        print(c.text);
        EXPECT_EQ(screen_cursor_row(), c.row);
        EXPECT_EQ(screen_cursor_col(), c.col);
        EXPECT_TRUE(written(0).empty());
    }
    // A tab near the end stops in the last column.
    screen_locate(1, 78);
    print("\t");
    EXPECT_EQ(screen_cursor_col(), 80);
}

TEST_F(TextTest, ScrollingMovesOnlyTheTextViewUp) {
    open_headless();
    screen_locate(4, 1);
    print("above");
    screen_locate(8, 1);
    print("below");
    set_text_view(5, 7, true);
    print("1\n2\n3\n4");
    EXPECT_EQ(cell(4, 1), 'a');
    EXPECT_EQ(cell(5, 1), '2');
    EXPECT_EQ(cell(6, 1), '3');
    EXPECT_EQ(cell(7, 1), '4');
    EXPECT_EQ(cell(8, 1), 'b');
    EXPECT_EQ(screen_cursor_row(), 7);
    // The pixels moved with the cells: row 5 shows the glyph of '2' and row 7's old line is gone.
    EXPECT_EQ(cell_rows(0, 5, 1, 15), glyph(FONT_8X16_GLYPHS, 16, '2'));
    EXPECT_EQ(cell_rows(0, 4, 1, 15), glyph(FONT_8X16_GLYPHS, 16, 'a'));
    EXPECT_EQ(cell_rows(0, 8, 1, 15), glyph(FONT_8X16_GLYPHS, 16, 'b'));
    set_text_view(0, 0, false);
}

TEST_F(TextTest, WritingOnTheShownPageMarksOnlyTheCellRows) {
    open_recorded(18, 2);
    screen_set_pages(1, 0);
    clear_marks();
    print("x");  // page 1 is not shown
    EXPECT_TRUE(marked_runs().empty());
    screen_set_pages(0, 0);
    screen_locate(3, 1);
    print("y");
    EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{32, 47}}));
    EXPECT_EQ(rec.locks, rec.unlocks);
    EXPECT_FALSE(current_context->has(ctx_flag::auto_locked));
}

// The glyph goes through the screen's pixel routines: whole 32-bit colours on a deep screen, and
// both display lines of each page row marked where rows are shown doubled.
TEST_F(TextTest, GlyphsOnDeepScreensAndDoubledLines) {
    ASSERT_EQ(screen_open(18, 32, 1, SCREEN_NO_WINDOW, 0), 0);
    screen_set_color(0x00ABCDEF, 0x00123456);
    screen_locate(1, 2);
    print("A");
    const GraphicsContext* ctx = current_context;
    const uint8_t* glyph_a = FONT_8X16_GLYPHS + 'A' * 16;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            uint32_t got = 0;
            std::memcpy(&got, ctx->pages[0] + y * ctx->pitch + (8 + x) * 4, 4);
            ASSERT_EQ(got, (glyph_a[y] & (0x80 >> x)) ? 0x00ABCDEFu : 0x00123456u) << x << "," << y;
        }
    open_recorded(2, 1);  // 640 x 200, every page row shown on two display lines
    clear_marks();
    screen_locate(2, 1);
    print("x");
    EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{16, 31}}));
    EXPECT_EQ(cell_rows(0, 2, 1, 1), glyph(FONT_8X8_GLYPHS, 8, 'x'));
}

TEST_F(TextTest, TheGridKeepsCharactersWithTheirColours) {
    open_headless();
    screen_set_color(14, 4);
    screen_locate(10, 20);
    print_wide(u"\u00e9\u2591\u4e00");  // é and ░ exist in code page 437, the ideograph does not
    uint32_t fg = 0, bg = 0;
    EXPECT_EQ(screen_read_cell(10, 20, &fg, &bg), 130);
    EXPECT_EQ(fg, 14u);
    EXPECT_EQ(bg, 4u);
    EXPECT_EQ(cell(10, 21), 176);
    EXPECT_EQ(cell(10, 22), '?');
    EXPECT_EQ(cell(10, 23), 32);
    for (auto [r, c] : {std::pair{0, 1}, {1, 0}, {31, 1}, {1, 81}}) EXPECT_EQ(cell(r, c), -1);
}

TEST_F(TextTest, FortyColumnsDoubleTheCellsWhereTheModeAllows) {
    open_headless();
    print("old");
    screen_text_width(40);
    int32_t cols = 0, rows = 0;
    screen_text_size(&cols, &rows);
    EXPECT_EQ(cols, 40);
    EXPECT_EQ(cell(1, 1), 32);  // the change clears the screen
    EXPECT_TRUE(written(0).empty());
    screen_locate(1, 40);
    print("W");
    EXPECT_EQ(cell_rows(0, 1, 40, 15), glyph(FONT_8X16_GLYPHS, 16, 'W'));
    screen_text_width(80);
    screen_text_size(&cols, &rows);
    EXPECT_EQ(cols, 80);
    for (int32_t bad : {0, -1, 60, 160}) {
        screen_text_width(bad);
        screen_text_size(&cols, &rows);
        EXPECT_EQ(cols, 80);
    }
    open_headless(13, 1);  // 320 pixels hold no 80 columns of 8-pixel cells
    screen_text_width(80);
    screen_text_size(&cols, &rows);
    EXPECT_EQ(cols, 40);
}

// Each request on each mode, made from the mode's own columns: the own count comes back from
// any width, other counts only with cells of 8 or 16 pixels.
TEST_F(TextTest, TextWidthTakesTheOwnColumnsAndWholeCells) {
    struct Case {
        int32_t mode, first, request, columns;
    };
    const Case cases[] = {
        {21, 80, 160, 160},  // 1280 pixels: the mode's own layout comes back
        {21, 160, 80, 80},   // 16-pixel cells
        {21, 160, 40, 160},  // 32-pixel cells: refused
        {18, 40, 80, 80},     {18, 80, 20, 80},  {18, 80, 60, 80},
        {13, 40, 20, 20},     {13, 20, 40, 40},  {16, 64, 32, 32}, {16, 32, 64, 64},
        {19, 100, 50, 50},    {19, 100, 40, 100},
        {20, 128, 64, 64},    {20, 128, 100, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ": " << c.first << " then " << c.request);
        open_headless(c.mode, 1);
        screen_text_width(c.first);
        int32_t cols = 0, rows = 0;
        screen_text_size(&cols, &rows);
        ASSERT_EQ(cols, c.first);
        screen_text_width(c.request);
        screen_text_size(&cols, &rows);
        EXPECT_EQ(cols, c.columns);
        screen_locate(1, cols);
        print("W");
        EXPECT_EQ(cell(1, cols), 'W');
        EXPECT_EQ(cell_rows(0, 1, cols, 15), glyph(current_context->font->glyphs, current_context->font->cell_height, 'W'));
    }
}

TEST_F(TextTest, TheLineEditorEchoesAndEditsQueuedKeys) {
    open_headless();
    for (KeyCode k : std::initializer_list<KeyCode>{'a', 'b', 8, 'c', 0x4BFF /* left arrow: ignored */, 13, 'n'}) key_push(k);
    screen_locate(2, 1);
    EXPECT_EQ(read_line_text("Name? "), "ac");
    EXPECT_EQ(cell(2, 7), 'a');
    EXPECT_EQ(cell(2, 8), 'c');
    EXPECT_EQ(cell(2, 9), 32);  // the erased b
    EXPECT_EQ(screen_cursor_pos(), 3 << 16 | 1);
    EXPECT_EQ(key_take(), 'n');  // keys after Enter stay for the program
}

TEST_F(TextTest, BackspaceErasesAcrossTheLineStart) {
    open_headless();
    screen_locate(1, 79);
    for (KeyCode k : std::initializer_list<KeyCode>{'a', 'b', 'c', 8, 8, 13}) key_push(k);
    EXPECT_EQ(read_line_text(nullptr), "a");
    EXPECT_EQ(cell(1, 79), 'a');
    EXPECT_EQ(cell(1, 80), 32);
    EXPECT_EQ(cell(2, 1), 32);
}

TEST_F(TextTest, ACloseRequestEndsReadingAndStaysQueued) {
    open_headless();
    for (KeyCode k : std::initializer_list<KeyCode>{'x', KEY_WINDOW_CLOSE}) key_push(k);
    EXPECT_EQ(read_line_text(""), "x");
    EXPECT_EQ(key_take(), KEY_WINDOW_CLOSE);
    for (KeyCode k : std::initializer_list<KeyCode>{'p', 0x3BFF /* F1: skipped */, 'q', KEY_WINDOW_CLOSE}) key_push(k);
    char buffer[8] = {};
    EXPECT_EQ(screen_read_chars(buffer, 8), 2);
    EXPECT_EQ(std::string(buffer, 2), "pq");
    EXPECT_EQ(key_take(), KEY_WINDOW_CLOSE);
    for (KeyCode k : std::initializer_list<KeyCode>{'z', 130, 13}) key_push(k);
    screen_locate(1, 1);
    EXPECT_EQ(read_wide_line_text(u"\u263a"), u"z\u00e9");
    EXPECT_EQ(cell(1, 1), 1);  // the prompt's smiley
}

TEST_F(TextTest, PublicGlyphsLinesAndTheTextView) {
    open_headless();
    screen_locate(2, 1);
    for (int32_t code : {10, 13, 7, 65, 256, -1}) screen_put_glyph(code);
    EXPECT_EQ(cell(2, 1), 10);
    EXPECT_EQ(cell(2, 2), 13);
    EXPECT_EQ(cell(2, 3), 7);
    EXPECT_EQ(cell(2, 4), 65);
    EXPECT_EQ(screen_cursor_col(), 5);  // 256 and -1 draw nothing
    for (KeyCode k : std::initializer_list<KeyCode>{'a', 'b', 'c', 'd', 13}) key_push(k);
    char line[3] = {'x', 'x', 'x'};
    EXPECT_EQ(screen_read_line(">", line, sizeof line), 4);
    EXPECT_STREQ(line, "ab");  // cut to the buffer, terminated
    for (KeyCode k : std::initializer_list<KeyCode>{130, 13}) key_push(k);
    uint16_t wide[4] = {};
    EXPECT_EQ(screen_read_wide_line(nullptr, wide, 4), 1);
    EXPECT_EQ(wide[0], 0x00E9);
    screen_text_view(3, 5);
    EXPECT_EQ(screen_cursor_pos(), 3 << 16 | 1);
    EXPECT_EQ(text_output.text_view_bottom, 4);
    set_text_view(0, 0, false);
}

TEST_F(TextTest, AScreenWithoutTextCellsTakesTextHarmlessly) {
    ASSERT_EQ(screen_open_size(3, 2, 8, 1, SCREEN_NO_WINDOW, 0), 0);
    print("abc\n\b\t");
    print_wide(u"\u263a");
    screen_text_width(40);
    for (KeyCode k : std::initializer_list<KeyCode>{'a', 8, 8, 'b', 13}) key_push(k);
    EXPECT_EQ(read_line_text("?"), "b");
    EXPECT_EQ(cell(1, 1), -1);
    EXPECT_TRUE(written(0).empty());
}

}  // namespace
