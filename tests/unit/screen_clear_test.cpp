// Clearing in its kinds and the colour state: which pixels, text cells, cursor, last point and
// marks each kind touches, and the colour reductions at each depth.
#include <cstring>

#include "screen/screen_internal.h"
#include "screen_fixture.h"

using namespace pscreen;

namespace {

using namespace screen_test;

// Checks what a clear touches and what it must leave alone. The fixture opens a 640 by 480 screen
// with two pages on the recording back end; a test then puts known values into pixels, text cells,
// last point and cursor, forgets earlier marks and calls, clears, and compares all of it. The kind
// argument, the text view and the viewport flag together decide which area is cleared. The colour
// tests further down need no such preparation and use the base fixture directly.
class ClearTest : public ScreenTest {
protected:
    void SetUp() override {
        // The base step closes any screen and resets the recorder, so it has to run before the
        // recorded screen is opened.
        ScreenTest::SetUp();
        open_recorded(18, 2);
        // Holds only while this screen stays open. Tests that open another one read
        // current_context instead.
        ctx = current_context;
    }
    // Every cell of the work page's grid as text output leaves it, without touching the pixels.
    void write_text_everywhere() {
        screen_locate(1, 1);
        // 80 columns by 30 rows, stored row by row, so row r and column c sit at r * 80 + c.
        for (int i = 0; i < 80 * 30; ++i) ctx->text_cells[ctx->work_page][i] = TextCell{'x', ctx->fg_color, ctx->bg_color};
        // The cells were stored directly, so the page has to be reported as written, just as
        // fill_page reports its rows.
        text_cells_written(ctx->work_page);
    }
    // Reads one byte per pixel, so it is valid only for a depth-8 page.
    bool row_is(int pg, int y, uint8_t v) const {
        for (int x = 0; x < 640; ++x)
            if (pixel(pg, x, y) != v) return false;
        return true;
    }
    // Takes a row counted from 0 on the work page. Blank means a space in the colours current at
    // the time of the call, so changing colours after a clear makes a cleared row count as not
    // blank.
    bool text_row_blank(int row) const {
        for (int c = 0; c < 80; ++c) {
            const TextCell& cell = ctx->text_cells[ctx->work_page][row * 80 + c];
            if (cell.ch != 32 || cell.fg != ctx->fg_color || cell.bg != ctx->bg_color) return false;
        }
        return true;
    }
    // Sets the rectangle only and leaves viewport_set alone. An omitted kind looks at that flag,
    // so a test that needs it sets it separately.
    void set_view(int32_t x, int32_t y, int32_t w, int32_t h) {
        ctx->view_x = x;
        ctx->view_y = y;
        ctx->view_width = w;
        ctx->view_height = h;
    }
    GraphicsContext* ctx = nullptr;
};

// Every piece of state the clear should reset is first given a value it would not have by chance,
// so a skipped reset shows.
TEST_F(ClearTest, WholePageRightAfterOpen) {
    fill_page(0, 7);
    fill_page(1, 3);
    write_text_everywhere();
    ctx->last_x = 1;
    ctx->last_y = 2;
    screen_locate(6, 8);
    ctx->set(ctx_flag::text_wrap_pending);
    // Set after screen_locate, because a placement changes the output column too.
    text_output.output_column = 9;
    set_error(4);
    // Comes last, so that the marks and calls counted below belong to the clear alone.
    clear_marks();
    forget_calls();

    screen_clear(ARG_OMITTED);

    for (int y = 0; y < 480; ++y) ASSERT_TRUE(row_is(0, y, 0)) << "row " << y;
    for (int y = 0; y < 480; ++y) ASSERT_TRUE(row_is(1, y, 3)) << "the other page is left alone";
    // The centre of the page: 640 / 2 and 480 / 2.
    EXPECT_EQ(ctx->last_x, 320.0f);
    EXPECT_EQ(ctx->last_y, 240.0f);
    EXPECT_EQ(ctx->cursor_row, 0);
    EXPECT_EQ(ctx->cursor_col, 0);
    EXPECT_EQ(text_output.output_column, 0);
    EXPECT_EQ(last_error(), 0);
    EXPECT_FALSE(ctx->has(ctx_flag::text_wrap_pending));
    for (int r = 0; r < 30; ++r) EXPECT_TRUE(text_row_blank(r)) << "text row " << r;
    EXPECT_EQ(rec.locks, 1);
    // No mark at the lock and 480 at the unlock show that the lines are marked while the back end
    // is locked.
    EXPECT_EQ(rec.marks_at_lock, 0);
    EXPECT_EQ(rec.marks_at_unlock, 480);
    EXPECT_EQ(ctx->fg_color, 15u) << "a clear never changes the colours";
    EXPECT_EQ(ctx->bg_color, 0u);
}

TEST_F(ClearTest, FillsWithTheBackgroundAndBlanksInTheCurrentColours) {
    screen_set_color(4, 9);
    write_text_everywhere();
    screen_clear(0);
    for (int y = 0; y < 480; ++y) ASSERT_TRUE(row_is(0, y, 9)) << "row " << y;
    // The last cell, row 29 and column 79, index 2399; a fill that stops short would miss it.
    const TextCell& cell = ctx->text_cells[0][80 * 29 + 79];
    EXPECT_EQ(cell.ch, 32u);
    EXPECT_EQ(cell.fg, 4u);
    EXPECT_EQ(cell.bg, 9u);
    // A second clear in other colours blanks again.
    screen_set_color(6, 2);
    // Nothing was drawn since the previous clear, so only the colours differ. A shortcut for a
    // page that is already clear must compare colours as well.
    screen_clear(0);
    EXPECT_EQ(ctx->text_cells[0][0].fg, 6u);
    EXPECT_EQ(ctx->text_cells[0][0].bg, 2u);
    EXPECT_EQ(pixel(0, 639, 479), 2);
}

TEST_F(ClearTest, HiddenPageMarksNothing) {
    // Work page 1, shown page 0: drawing goes to a page that is not on display.
    screen_set_pages(1, 0);
    fill_page(0, 7);
    fill_page(1, 7);
    clear_marks();
    forget_calls();
    screen_clear(ARG_OMITTED);
    // 0 means that the marks exist and none is set; marks_set gives -1 when there are none to
    // count.
    EXPECT_EQ(marks_set(), 0);
    // The lock is taken even though nothing on display changes.
    EXPECT_EQ(rec.locks, 1);
    for (int y = 0; y < 480; ++y) {
        ASSERT_TRUE(row_is(1, y, 0)) << "row " << y;
        ASSERT_TRUE(row_is(0, y, 7)) << "row " << y;
    }
    // The work page's own text grid is blanked; it was never blanked before.
    for (int r = 0; r < 30; ++r) EXPECT_TRUE(text_row_blank(r)) << "text row " << r;
}

TEST_F(ClearTest, TextViewRowsOnly) {
    // With a text view smaller than the screen, an omitted kind acts as kind 2.
    for (int32_t kind : {ARG_OMITTED, 2}) {
        SCOPED_TRACE(::testing::Message() << "kind " << kind);
        set_text_view(5, 10, false);
        fill_page(0, 7);
        write_text_everywhere();
        ctx->last_x = 1;
        ctx->last_y = 2;
        clear_marks();
        screen_clear(kind);
        for (int y = 0; y < 480; ++y) ASSERT_TRUE(row_is(0, y, y >= 64 && y <= 159 ? 0 : 7)) << "row " << y;
        for (int r = 0; r < 30; ++r) EXPECT_EQ(text_row_blank(r), r >= 4 && r <= 9) << "text row " << r;
        // The first cell of the row just above the view must survive.
        EXPECT_EQ(ctx->text_cells[0][3 * 80].ch, static_cast<uint32_t>('x'));
        // Home is the top row of the text view, not of the screen.
        EXPECT_EQ(ctx->cursor_row, 4);
        EXPECT_EQ(ctx->cursor_col, 0);
        EXPECT_EQ(ctx->last_x, 1.0f) << "the last point stays";
        EXPECT_EQ(ctx->last_y, 2.0f);
        EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{64, 159}}));
    }
    // Kind 2 with the text view over every row clears every line but keeps the last point.
    set_text_view(0, 0, false);
    fill_page(0, 7);
    ctx->last_x = 1;
    // The area equals a whole page, yet this is still a text view clear; only the whole-page kind
    // moves the last point to the centre.
    screen_clear(2);
    for (int y = 0; y < 480; ++y) ASSERT_TRUE(row_is(0, y, 0)) << "row " << y;
    EXPECT_EQ(ctx->last_x, 1.0f);
}

TEST_F(ClearTest, UnsetTextViewReadsAsAllRowsAndIsStored) {
    // -1 marks a view nobody has set. The clear has to resolve it before choosing a kind, or the
    // omitted argument could not be read as a whole-page clear.
    text_output.text_view_top = -1;
    text_output.text_view_bottom = -1;
    fill_page(0, 7);
    screen_clear(ARG_OMITTED);
    EXPECT_EQ(text_output.text_view_top, 0);
    EXPECT_EQ(text_output.text_view_bottom, 29);
    EXPECT_EQ(ctx->last_x, 320.0f) << "chosen as a whole-page clear";
    EXPECT_TRUE(row_is(0, 479, 0));
}

TEST_F(ClearTest, EveryOtherKindClearsTheView) {
    // Numbers other than 0 and 2 mean the view, including both ends of the int32_t range. The
    // omitted kind joins them only when viewport_set is on.
    for (int32_t kind : {1, 3, -7, 2147483647, static_cast<int32_t>(0x80000000u), ARG_OMITTED}) {
        SCOPED_TRACE(::testing::Message() << "kind " << kind);
        set_view(100, 50, 200, 100);
        if (kind == ARG_OMITTED) ctx->set(ctx_flag::viewport_set);
        fill_page(0, 7);
        write_text_everywhere();
        screen_locate(4, 4);
        text_output.output_column = 5;
        clear_marks();
        screen_clear(kind);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                // The right and bottom edges are exclusive: x runs from 100 to 299 and y from 50
                // to 149.
                const bool inside = x >= 100 && x < 300 && y >= 50 && y < 150;
                ASSERT_EQ(pixel(0, x, y), inside ? 0 : 7) << x << "," << y;
            }
        // The centre of the view in page coordinates: 100 + 200 / 2 and 50 + 100 / 2.
        EXPECT_EQ(ctx->last_x, 200.0f);
        EXPECT_EQ(ctx->last_y, 100.0f);
        EXPECT_EQ(ctx->text_cells[0][0].ch, static_cast<uint32_t>('x')) << "text cells are not touched";
        EXPECT_EQ(ctx->cursor_row, 3);
        EXPECT_EQ(ctx->cursor_col, 3);
        EXPECT_EQ(text_output.output_column, 0);
        EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{50, 149}}));
        ctx->clear(ctx_flag::viewport_set);
    }
    // An empty view fills nothing and leaves the last point.
    set_view(10, 10, 5, 0);
    ctx->last_x = 3;
    clear_marks();
    screen_clear(1);
    EXPECT_EQ(ctx->last_x, 3.0f);
    EXPECT_EQ(marks_set(), 0);
    // The view centre rounds down: odd sizes.
    set_view(3, 5, 7, 9);
    screen_clear(1);
    // 3 + 7 / 2 = 6 and 5 + 9 / 2 = 9 in integer division.
    EXPECT_EQ(ctx->last_x, 6.0f);
    EXPECT_EQ(ctx->last_y, 9.0f);
}

TEST_F(ClearTest, WiderDepthsFillWholePixels) {
    struct WideCase {
        int32_t depth, background;
        uint32_t stored;
    };
    // At depth 16 the parts are packed as 2 << 11 | 13 << 5 | 10, which is 0x11AA; at depth 32 the
    // value is stored as given.
    const WideCase cases[] = {{32, 0x123456, 0x123456u}, {16, 0x123456, 0x11AAu}};
    for (const WideCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "depth " << c.depth);
        ASSERT_EQ(screen_open(18, c.depth, 1, SCREEN_NO_WINDOW, 0), 0);
        // -1 keeps the foreground, so only the background takes part in the fill.
        screen_set_color(-1, c.background);
        screen_clear(ARG_OMITTED);
        const int bpp = c.depth / 8;
        for (int i = 0; i < 640 * 480; ++i) {
            uint32_t v = 0;
            // Copies just the pixel's bytes into a zeroed value, so depth 16 leaves the upper half
            // 0. Stepping by i * bpp also relies on rows following each other without padding.
            std::memcpy(&v, current_context->pages[0] + i * bpp, bpp);
            ASSERT_EQ(v, c.stored) << "pixel " << i;
        }
    }
}

TEST_F(ClearTest, WithoutAScreenOnlyTheOutputColumnResets) {
    screen_close();
    text_output.output_column = 12;
    screen_clear(ARG_OMITTED);
    screen_clear(1);
    EXPECT_EQ(text_output.output_column, 0);
    // With no screen there are no previous colours to return, so the answer is 0.
    EXPECT_EQ(screen_set_color(3, 4), 0);
}

TEST_F(ClearTest, TextViewRulesAndCursorPlacement) {
    struct ViewCase {
        int32_t first, last;
        // Stored rows count from 0, while first and last count from 1. A 0 for first means the top
        // row and a 0 for last the bottom one, so {3, 0} becomes 2 to 29.
        int32_t top, bottom;  // -2: refused, the view stays as it was
    };
    const ViewCase cases[] = {
        {5, 10, 4, 9},  {0, 0, 0, 29},  {0, 5, 0, 4},   {3, 0, 2, 29},   {30, 30, 29, 29},
        {10, 5, -2, -2}, {-1, 5, -2, -2}, {5, 31, -2, -2}, {31, 0, -2, -2}, {1, 1, 0, 0},
    };
    for (const ViewCase& c : cases) {
        // A known view, stored as 6 and 7, which a refused request must leave in place together
        // with the cursor and the error.
        set_text_view(7, 8, false);
        screen_locate(2, 3);
        set_error(5);
        set_text_view(c.first, c.last, true);
        const bool refused = c.top == -2;
        EXPECT_EQ(text_output.text_view_top, refused ? 6 : c.top) << c.first << ".." << c.last;
        EXPECT_EQ(text_output.text_view_bottom, refused ? 7 : c.bottom) << c.first << ".." << c.last;
        // Moving the cursor goes to column 1 of the first row and clears the error.
        EXPECT_EQ(ctx->cursor_row, refused ? 1 : c.top);
        EXPECT_EQ(ctx->cursor_col, refused ? 2 : 0);
        EXPECT_EQ(last_error(), refused ? 5 : 0);
    }
    // A placement below 1 keeps that coordinate.
    screen_locate(4, 9);
    // Each coordinate is judged alone: row 0 is ignored and the cursor stays on row 3, while
    // column 2 is taken and stored as 1.
    screen_locate(0, 2);
    EXPECT_EQ(ctx->cursor_row, 3);
    EXPECT_EQ(ctx->cursor_col, 1);
    EXPECT_EQ(text_output.output_column, 1);
    screen_locate(-5, -5);
    EXPECT_EQ(ctx->cursor_row, 3);
    EXPECT_EQ(ctx->cursor_col, 1);
    // Starting from -1 shows that both results are really written, and later that a closed screen
    // overwrites them with 0.
    int32_t cols = -1, rows = -1;
    screen_text_size(&cols, &rows);
    EXPECT_EQ(cols, 80);
    EXPECT_EQ(rows, 30);
    // Without a screen the text size is unknown and the view spans 25 rows.
    screen_close();
    screen_text_size(&cols, &rows);
    EXPECT_EQ(cols, 0);
    EXPECT_EQ(rows, 0);
    set_text_view(0, 0, false);
    EXPECT_EQ(text_output.text_view_bottom, 24);
}

using ColorTest = ScreenTest;

TEST_F(ColorTest, SequenceAtDepth8) {
    open_recorded(18, 2);
    struct Step {
        int32_t fg, bg;
        // The colours before the call, packed as background << 16 | foreground.
        int32_t returned;
        uint32_t new_fg, new_bg;
    };
    // The steps form a chain, each starting from the colours the previous one left, beginning with
    // 15 on 0. A negative value keeps its colour; others keep their low 8 bits, so 300 becomes 44
    // and 256 becomes 0.
    const Step steps[] = {
        {10, -1, 15, 10, 0},
        {11, -1, 10, 11, 0},
        {12, -1, 11, 12, 0},
        {300, -1, 12, 44, 0},
        {-1, -1, 44, 44, 0},
        {-1, 5, 44, 44, 5},
        {-7, -2147483647 - 1, (5 << 16) | 44, 44, 5},
        {0, 0, (5 << 16) | 44, 0, 0},
        {2147483647, 256, 0, 255, 0},
    };
    clear_marks();
    for (const Step& s : steps) {
        EXPECT_EQ(screen_set_color(s.fg, s.bg), s.returned) << s.fg << ", " << s.bg;
        EXPECT_EQ(current_context->fg_color, s.new_fg);
        EXPECT_EQ(current_context->bg_color, s.new_bg);
    }
    // Changing colours only affects later drawing: no lock, no marks and no pixels.
    EXPECT_EQ(rec.locks, 0);
    EXPECT_EQ(marks_set(), 0);
    EXPECT_TRUE(written(0).empty());
}

TEST_F(ColorTest, WiderDepths) {
    struct WideCase {
        int32_t depth, value;
        uint32_t stored;
    };
    // Depth 8 keeps the low byte, so 0x563412 gives 0x12. Depth 16 ignores the bits above red,
    // which is why 0x7F000000 gives 0, while depth 32 keeps them.
    const WideCase cases[] = {
        {16, 0x123456, 0x11AA},  // red 0x12, green 0x34, blue 0x56: fields 2, 13, 10
        {16, 0xFFFFFF, 0xFFFF},
        {16, 0xFF0000, 0xF800},  // red is the high byte, as at depth 32
        {16, 0x00FF00, 0x07E0},
        {16, 0x0000FF, 0x001F},
        {16, 0x070307, 0},  // bits below each field's top bits are dropped
        {16, 0x7F000000, 0},
        {32, 0x123456, 0x123456},
        {32, 0x7FFFFFFF, 0x7FFFFFFF},
        {8, 0x563412, 0x12},
    };
    for (const WideCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "depth " << c.depth << " value " << c.value);
        ASSERT_EQ(screen_open(18, c.depth, 1, SCREEN_NO_WINDOW, 0), 0);
        // The same value goes to both colours, so foreground and background must be reduced alike.
        screen_set_color(c.value, c.value);
        EXPECT_EQ(current_context->fg_color, c.stored);
        EXPECT_EQ(current_context->bg_color, c.stored);
    }
}

}  // namespace
