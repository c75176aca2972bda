// Page selection, the lock protocol around it and the dirty marks, including the modes that show
// each page row on two display lines.
#include "screen_fixture.h"

namespace {

using namespace screen_test;

using PagesTest = ScreenTest;

// One row of the selection table. The start pair sets the state, the next pair is the call under
// test, and the want pair holds page indices that are looked up in ctx->pages.
struct PageCase {
    const char* what;
    int32_t start_work, start_visible;  // state set up first
    int32_t work, visible;              // the call under test
    int32_t want_work, want_visible;
    bool shows_other_page;  // the visible page changes: one lock, all lines marked inside it
};

// Pins how the two arguments are resolved on a two-page screen. An index of 0 or 1 is taken, one
// outside that range leaves its page as it was, and only when both are negative do both fall back
// to page 0. So (5,0) from (1,1) keeps work page 1 and shows page 0, while (-1,1) from (0,0) keeps
// work page 0 and shows page 1.
TEST_F(PagesTest, SelectionTable) {
    const PageCase cases[] = {
        {"(0,1) from (0,0)", 0, 0, 0, 1, 0, 1, true},
        {"(1,0) from (0,1)", 0, 1, 1, 0, 1, 0, true},
        {"(0,0) when page 0 is shown", 0, 0, 0, 0, 0, 0, false},
        {"(1,-5) only changes the work page", 0, 0, 1, -5, 1, 0, false},
        {"(1,5) only changes the work page", 0, 0, 1, 5, 1, 0, false},
        {"(5,0) only changes the visible page", 1, 1, 5, 0, 1, 0, true},
        {"(-1,-1) works on and shows page 0", 1, 1, -1, -1, 0, 0, true},
        {"(2,2) is out of range on two pages", 1, 0, 2, 2, 1, 0, false},
        {"extremes", 1, 0, -2147483647 - 1, 2147483647, 1, 0, false},
        {"(-1,1) shows page 1 only", 0, 0, -1, 1, 0, 1, true},
    };
    open_recorded(18, 2);
    GraphicsContext* ctx = current_context;
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both start values are in range in every row, so a case does not depend on where the one
        // before it ended. The marks and recorded calls this causes are wiped next, leaving only
        // those of the call under test.
        screen_set_pages(c.start_work, c.start_visible);
        clear_marks();
        forget_calls();
        // Line starts are rewritten even when the work page stays: spoil one to see it happen.
        uint8_t* spoiled = ctx->line_starts[7];
        ctx->line_starts[7] = nullptr;
        screen_set_pages(c.work, c.visible);
        // True when the call really selects a work page: the index is in range, or both arguments
        // are negative. Rows such as (5,0) and (-1,1) take the other branch, where the spoiled
        // entry must still be null and is put back because the loop below checks all 480 line
        // starts.
        if ((c.work >= 0 && c.work < 2) || (c.work < 0 && c.visible < 0)) {
            EXPECT_EQ(ctx->line_starts[7], ctx->pages[c.want_work] + 7 * 640);
        } else {
            EXPECT_EQ(ctx->line_starts[7], nullptr) << "an ignored work page leaves the line starts alone";
            ctx->line_starts[7] = spoiled;
        }
        EXPECT_EQ(ctx->work_page, c.want_work);
        for (int32_t y = 0; y < 480; ++y) ASSERT_EQ(ctx->line_starts[y], ctx->pages[c.want_work] + y * 640);
        EXPECT_EQ(ctx->visible_page, ctx->pages[c.want_visible]);
        if (c.shows_other_page) {
            EXPECT_EQ(rec.locks, 1);
            EXPECT_EQ(rec.unlocks, 1);
            EXPECT_EQ(rec.marks_at_lock, 0);
            EXPECT_EQ(rec.marks_at_unlock, 480) << "all lines are marked inside the lock";
        } else {
            EXPECT_EQ(rec.locks, 0);
            EXPECT_EQ(marks_set(), 0);
        }
        EXPECT_FALSE(ctx->has(ctx_flag::screen_locked | ctx_flag::auto_locked));
    }
}

// No screen is opened in this test, so each call has to return without touching a context, and
// screen_set_color has to report 0.
TEST_F(PagesTest, NothingHappensWithoutAScreen) {
    screen_set_pages(1, 1);
    screen_set_window(-1, 1, 1, -1, 0);
    screen_line(0, 0, 0, 5, 5, COLOR_CURRENT, 0, 0xFFFF, 0);
    EXPECT_EQ(screen_set_color(3, 4), 0);
    screen_clear(ARG_OMITTED);
    mark_dirty(0, 10);
    mark_all_dirty();
    auto_lock();
    auto_unlock();
    EXPECT_EQ(current_context, nullptr);
}

TEST_F(PagesTest, MarkDirtyClampsToTheDisplay) {
    open_headless(18, 1);
    struct MarkCase {
        int32_t first, last;
        std::vector<std::pair<int, int>> runs;
    };
    // Both ends of a range are inclusive. A range that crosses an edge is cut to 0..479, while one
    // that is reversed or wholly outside marks nothing. The row with both integer extremes would
    // expose arithmetic that overflows before clamping.
    const MarkCase cases[] = {
        {10, 20, {{10, 20}}},
        {-5, 3, {{0, 3}}},
        {470, 100000, {{470, 479}}},
        {20, 10, {}},
        {-2147483647 - 1, 2147483647, {{0, 479}}},
        {480, 480, {}},
        {-9, -1, {}},
    };
    for (const MarkCase& c : cases) {
        clear_marks();
        mark_dirty(c.first, c.last);
        EXPECT_EQ(marked_runs(), c.runs) << c.first << ".." << c.last;
    }
    clear_marks();
    mark_all_dirty();
    EXPECT_EQ(marks_set(), 480);
}

// Modes 2 and 8 show each page row on two display lines: marks cover both lines of every row.
TEST_F(PagesTest, DoubledLinesAreMarkedInPairs) {
    for (int32_t mode : {2, 8}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode);
        open_headless(mode, 2);
        GraphicsContext* ctx = current_context;
        ASSERT_EQ(ctx->line_multiplier, 2);
        EXPECT_EQ(marks_set(), 400) << "the palette reset marks every display line";

        clear_marks();
        mark_page_rows_dirty(10, 20);
        EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{20, 41}}));
        clear_marks();
        mark_page_rows_dirty(-4, 0);
        EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{0, 1}}));
        clear_marks();
        mark_page_rows_dirty(199, 5000);
        EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{398, 399}}));

        clear_marks();
        // The line runs upwards from y 20 to y 10, so its ends have to be put in order before
        // marking; a reversed range would mark nothing.
        screen_line(0, 3, 20, 50, 10, 1, 0, 0xFFFF, 0);
        EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{20, 41}}));

        clear_marks();
        // Page 1 becomes both work and visible page here. The clears that follow rely on that,
        // since drawing on a hidden page marks nothing.
        screen_set_pages(1, 1);
        EXPECT_EQ(marks_set(), 400);

        clear_marks();
        screen_clear(0);
        EXPECT_EQ(marks_set(), 400);

        clear_marks();
        set_text_view(5, 10, false);
        screen_clear(ARG_OMITTED);  // rows 4..9 of 8-pixel cells: page lines 32..79
        EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{64, 159}}));

        clear_marks();
        // The text view set above does not narrow this clear, although it did narrow the one with
        // the argument omitted.
        screen_clear(1);
        EXPECT_EQ(marks_set(), 400);
    }
}

TEST_F(PagesTest, EachOperationLocksOnceAndLeavesBothBitsClear) {
    open_recorded(18, 2);
    GraphicsContext* ctx = current_context;
    struct OpCase {
        const char* what;
        void (*op)();
        int locks;
    };
    // Lambdas without captures convert to the plain function pointer in OpCase. A line wholly left
    // of the screen is rejected before any lock, and changing only the colour, window or work page
    // takes none. Both key calls do lock.
    const OpCase cases[] = {
        {"line", [] { screen_line(0, 0, 0, 100, 50, COLOR_CURRENT, 0, 0xFFFF, 0); }, 1},
        {"rejected line", [] { screen_line(0, -10, -10, -20, 50, COLOR_CURRENT, 0, 0xFFFF, 0); }, 0},
        {"filled box", [] { screen_line(0, 0, 0, 100, 50, COLOR_CURRENT, 2, 0xFFFF, 0); }, 1},
        {"clear", [] { screen_clear(ARG_OMITTED); }, 1},
        {"clear view", [] { screen_clear(1); }, 1},
        {"colour", [] { screen_set_color(3, 4); }, 0},
        {"window", [] { screen_set_window(-1, 1, 1, -1, 0); }, 0},
        {"pages, same visible", [] { screen_set_pages(1, 0); }, 0},
        {"key take", [] { key_take(); }, 1},
        {"key hit", [] { key_hit(); }, 1},
    };
    for (const OpCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what the window and pages rows leave behind. It comes before forget_calls so that
        // locks taken by the reset are not counted against the operation.
        screen_set_window(0, 0, 0, 0, 0);
        screen_set_pages(0, 0);
        forget_calls();
        c.op();
        EXPECT_EQ(rec.locks, c.locks);
        EXPECT_EQ(rec.unlocks, c.locks);
        EXPECT_FALSE(rec.locked);
        EXPECT_FALSE(ctx->has(ctx_flag::screen_locked | ctx_flag::auto_locked));
    }
}

// Shows that the automatic lock is a pair of flags and not a nesting count. An operation that
// finds screen_locked set does not lock again, but its own unlock still acts on auto_locked. Code
// that wraps a drawing call in auto_lock and auto_unlock is therefore no longer holding the lock
// once that call returns.
TEST_F(PagesTest, NestedOperationDoesNotLockAgainAndItsUnlockReleases) {
    open_recorded(18, 2);
    GraphicsContext* ctx = current_context;
    auto_lock();
    EXPECT_TRUE(ctx->has(ctx_flag::screen_locked));
    EXPECT_TRUE(ctx->has(ctx_flag::auto_locked));
    screen_line(0, 0, 0, 10, 0, COLOR_CURRENT, 0, 0xFFFF, 0);
    EXPECT_EQ(rec.locks, 1);
    EXPECT_EQ(rec.unlocks, 1) << "the first unlock to run releases the lock";
    EXPECT_FALSE(ctx->has(ctx_flag::screen_locked | ctx_flag::auto_locked));
    // Both bits are already clear, so this outer unlock must do nothing; a second driver unlock
    // would be unbalanced.
    auto_unlock();
    EXPECT_EQ(rec.unlocks, 1);

    // A lock held for the program thread by other means is left to its holder.
    forget_calls();
    // Only screen_locked is set, without auto_locked. Operations then neither lock nor unlock,
    // even when the visible page changes, and the flag stays until the test clears it by hand.
    ctx->set(ctx_flag::screen_locked);
    screen_line(0, 0, 0, 10, 0, COLOR_CURRENT, 0, 0xFFFF, 0);
    screen_set_pages(1, 1);
    EXPECT_EQ(rec.locks, 0);
    EXPECT_EQ(rec.unlocks, 0);
    EXPECT_TRUE(ctx->has(ctx_flag::screen_locked));
    ctx->clear(ctx_flag::screen_locked);
}

// The demonstration's case: drawing on the hidden page marks nothing, showing it marks everything.
TEST_F(PagesTest, HiddenPageDrawingMarksNothingUntilShown) {
    open_recorded(18, 2);
    screen_set_pages(1, 0);
    clear_marks();
    screen_clear(ARG_OMITTED);
    screen_line(0, 0, 0, 639, 479, 12, 0, 0xFFFF, 0);
    screen_line(0, 0, 0, 639, 479, 12, 2, 0xFFFF, 0);
    EXPECT_EQ(marks_set(), 0);
    // Swaps the roles of the pages. All 480 lines need marking because the display still holds the
    // old page's content.
    screen_set_pages(0, 1);
    EXPECT_EQ(marks_set(), 480);
}

}  // namespace
