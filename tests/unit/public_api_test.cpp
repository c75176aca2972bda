// The operations that exist only in the public interface: palette ranges and their marks, pixels
// clipped to the page, the program's lock on the work page, state queries, key codes, and the
// texts that say why an open failed.
#include <pscreen.h>

#include <climits>
#include <string>
#include <vector>

#include "input/key_translate.h"
#include "screen/operation_switch.h"
#include "screen_fixture.h"

using namespace pscreen;

namespace {

using namespace screen_test;

// The public constants are the runtime's own values.
static_assert(PSCREEN_FULLSCREEN == SCREEN_FULLSCREEN && PSCREEN_OPENGL == SCREEN_OPENGL &&
              PSCREEN_NO_SWITCH == SCREEN_NO_SWITCH && PSCREEN_STENCIL == SCREEN_STENCIL &&
              PSCREEN_ACCUMULATION == SCREEN_ACCUMULATION && PSCREEN_NO_WINDOW == SCREEN_NO_WINDOW &&
              PSCREEN_QUIET == SCREEN_QUIET);
// PSCREEN_CLEAR_AUTO has to equal ARG_OMITTED, because the runtime compares clear arguments with
// its own constant and not with the public name.
static_assert(PSCREEN_COLOR_CURRENT == COLOR_CURRENT && PSCREEN_CLEAR_AUTO == ARG_OMITTED);
// One side of each name comparison is a string_view, so the characters are compared at compile
// time. Two plain char pointers would compare their addresses.
static_assert(PSCREEN_KEY_WINDOW_CLOSE == KEY_WINDOW_CLOSE && DRIVER_ENV == std::string_view(PSCREEN_DRIVER_ENV) &&
              DIAGNOSTICS_ENV == std::string_view(PSCREEN_DIAGNOSTICS_ENV));

using PublicTest = ScreenTest;

// Copying the text into a std::string makes EXPECT_EQ compare characters instead of pointers, and
// gives the checks find() for partial matches.
std::string error_text_now() { return pscreen_error_text(); }

// --- palette ---

TEST_F(PublicTest, PaletteRangeChangesEntriesAndTheBackEndUnderTheLockAndMarksEveryLine) {
    open_recorded();
    clear_marks();
    const uint32_t colours[] = {rgb(1, 2, 3), 0xFF000000u | rgb(200, 100, 50), rgb(255, 255, 255)};
    // The range ends exactly on the last entry, 254 + 2 = 256. Only the first two colours are
    // read, so the third must not turn up at entry 0.
    ASSERT_EQ(screen_palette_set_range(254, 2, colours), 0);
    ASSERT_EQ(screen_palette_set_range(100, 3, colours), 0);
    EXPECT_FALSE(rec.palette_outside_lock);
    // The back end is told entry by entry, in call order and with ascending indices inside a
    // range.
    const std::vector<std::pair<int32_t, uint32_t>> expected = {
        {254, rgb(1, 2, 3)}, {255, rgb(200, 100, 50)}, {100, rgb(1, 2, 3)}, {101, rgb(200, 100, 50)}, {102, rgb(255, 255, 255)}};
    EXPECT_EQ(rec.palette, expected);  // bits above the three components are dropped
    // Five entries changed but only two locks were taken: a range holds one lock around all its
    // entries.
    EXPECT_EQ(rec.locks, 2);
    EXPECT_EQ(rec.unlocks, 2);
    EXPECT_EQ(rec.marks_at_unlock, 480) << "a palette change shows on every line; marked before the unlock";

    // The fourth element is a sentinel: a read of three entries must leave its 7 alone.
    uint32_t back[4] = {7, 7, 7, 7};
    ASSERT_EQ(screen_palette_get_range(100, 3, back), 0);
    EXPECT_EQ(back[0], rgb(1, 2, 3));
    EXPECT_EQ(back[1], rgb(200, 100, 50));
    EXPECT_EQ(back[2], rgb(255, 255, 255));
    EXPECT_EQ(back[3], 7u) << "nothing written past count";
    // The getter returns a signed value so that -1 can mean failure. A stored colour has its top
    // byte clear, so it can never be mistaken for -1.
    EXPECT_EQ(screen_palette_get(255), static_cast<int32_t>(rgb(200, 100, 50)));
    // Entry 99 lies just below the range that began at 100 and must still hold the colour the mode
    // gave it.
    EXPECT_EQ(screen_palette_get(99), static_cast<int32_t>(current_context->mode_colors[99]));

    ASSERT_EQ(screen_palette_set(7, PSCREEN_RGB(9, 8, 7)), 0);
    EXPECT_EQ(screen_palette_get(7), static_cast<int32_t>(rgb(9, 8, 7)));
}

TEST_F(PublicTest, PaletteRangesOutsideTheEntriesChangeNothing) {
    open_recorded();
    clear_marks();
    const std::vector<uint32_t> many(300, rgb(1, 1, 1));
    struct Case {
        int32_t first, count;
    };
    // The cases sit on both sides of 0 to 255 and at the integer limits. INT32_MAX + 2 and 1 +
    // INT32_MAX do not fit in 32 signed bits: a wrapped sum would be negative and pass a plain
    // test against 256, so the bounds must be checked without that sum.
    const Case cases[] = {{-1, 1}, {255, 2}, {256, 1}, {0, 257}, {0, -1}, {INT32_MAX, 2}, {INT32_MIN, 1}, {1, INT32_MAX}};
    const std::vector<uint32_t> before(current_context->palette, current_context->palette + 256);
    for (const Case& c : cases) {
        // Clearing the error first ties the 1 read below to this case; otherwise the failure of
        // the case before would satisfy it.
        set_error(0);
        EXPECT_EQ(screen_palette_set_range(c.first, c.count, many.data()), 1) << c.first << "+" << c.count;
        EXPECT_EQ(pscreen_last_error(), 1);
        EXPECT_NE(error_text_now().find("outside 0 to 255"), std::string::npos) << error_text_now();
        // The buffer is filled with a pattern no palette call here uses, so even a partly
        // performed read would show.
        std::vector<uint32_t> out(300, 0xABCDEFu);
        EXPECT_EQ(screen_palette_get_range(c.first, c.count, out.data()), 1);
        EXPECT_EQ(out, std::vector<uint32_t>(300, 0xABCDEFu)) << "a refused read writes nothing";
    }
    EXPECT_EQ(screen_palette_get(256), -1);
    EXPECT_EQ(screen_palette_get(-1), -1);
    // A null array is refused only when there is something to read from it; with a count of 0, on
    // the next line, it is accepted.
    EXPECT_EQ(screen_palette_set_range(0, 2, nullptr), 1);
    EXPECT_EQ(screen_palette_set_range(0, 0, nullptr), 0) << "an empty range is no change";
    // A refusal has to leave three things alone: the palette in memory, the back end's copy and
    // the dirty marks. They are checked here once for all the refused calls together.
    EXPECT_EQ(std::vector<uint32_t>(current_context->palette, current_context->palette + 256), before);
    EXPECT_TRUE(rec.palette.empty());
    EXPECT_EQ(marks_set(), 0);
}

TEST_F(PublicTest, PaletteFollowsTheDepthOfTheScreen) {
    // Mode 12 has 16 entries; a 32-bit screen has none; with no screen there is nothing.
    open_recorded(12, 1);
    EXPECT_EQ(screen_palette_set(15, rgb(1, 2, 3)), 0);
    EXPECT_EQ(screen_palette_set(16, rgb(1, 2, 3)), 1);
    EXPECT_EQ(screen_palette_get(16), -1);
    ASSERT_EQ(screen_open_size(64, 48, 32, 1, SCREEN_NO_WINDOW, 0), 0);
    // Entry 0 is a valid index, so the refusal can only come from the depth, as the text confirms.
    EXPECT_EQ(screen_palette_set(0, 0), 1);
    EXPECT_EQ(error_text_now(), "a screen of depth 32 has no palette");
    EXPECT_EQ(screen_palette_reset(), 1);
    screen_close();
    // After the close the getter answers -1 and the setter 1, and the reason changes from the
    // depth to the missing screen.
    EXPECT_EQ(screen_palette_get(0), -1);
    EXPECT_EQ(screen_palette_set(0, 0), 1);
    EXPECT_EQ(error_text_now(), "no screen is open");
}

TEST_F(PublicTest, PaletteResetRestoresTheModesColours) {
    open_recorded();
    ASSERT_EQ(screen_palette_set(10, rgb(0, 0, 0)), 0);
    // Forgetting the recorded change above leaves only what the reset itself sends to be counted.
    rec.palette.clear();
    ASSERT_EQ(screen_palette_reset(), 0);
    EXPECT_EQ(screen_palette_get(10), static_cast<int32_t>(rgb(85, 255, 85)));
    // The reset sends the back end the whole palette, not just the one entry that differed.
    EXPECT_EQ(rec.palette.size(), 256u);
    EXPECT_FALSE(rec.palette_outside_lock);
}

// --- pixels ---

TEST_F(PublicTest, PixelsAreClippedToThePageAndMarkOnlyWhenTheWorkPageIsShown) {
    open_recorded();
    // The window spans -1 to 1 on both axes. If pixels went through it, (0, 0) would land near the
    // middle of the page and (639, 479) far outside it.
    screen_set_window(-1, 1, 1, -1, 0);  // page coordinates ignore the window mapping
    clear_marks();
    screen_set_pixel(0, 0, 1);
    // At depth 8 only the low byte is kept: 0x1234 & 0xFF = 0x34.
    screen_set_pixel(639, 479, 0x1234);  // masked to the depth
    screen_set_color(9, -1);
    screen_set_pixel(320, 200, PSCREEN_COLOR_CURRENT);
    EXPECT_EQ(screen_get_pixel(0, 0), 1u);
    EXPECT_EQ(screen_get_pixel(639, 479), 0x34u);
    EXPECT_EQ(screen_get_pixel(320, 200), 9u);
    EXPECT_EQ(pixel(0, 320, 200), 9);
    // Each pixel marks just its own row, hence three runs of one row. The reads above came before
    // this check, so they are shown to mark nothing.
    EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{0, 0}, {200, 200}, {479, 479}}));

    // These points lie one step past each edge, then at the integer limits. The row is 640 bytes
    // long, so an unclipped write at (640, 0) would land on (0, 1) instead of failing visibly; the
    // check of written pixels after the loop would catch it.
    const int outside[][2] = {{-1, 0}, {640, 0}, {0, -1}, {0, 480}, {INT32_MIN, INT32_MIN}, {INT32_MAX, 5}};
    for (const auto& p : outside) {
        screen_set_pixel(p[0], p[1], 77);
        EXPECT_EQ(screen_get_pixel(p[0], p[1]), 0u) << p[0] << "," << p[1];
    }
    // Page 0 still holds exactly the three pixels drawn before the loop, and the hidden page 1
    // holds none.
    EXPECT_EQ(written(0), (std::vector<std::pair<int, int>>{{0, 0}, {320, 200}, {639, 479}}));
    EXPECT_TRUE(written(1).empty());

    // Drawing on the hidden page marks nothing; reading sees the work page.
    screen_set_pages(1, 0);
    clear_marks();
    screen_set_pixel(5, 6, 3);
    EXPECT_EQ(marks_set(), 0);
    EXPECT_EQ(pixel(1, 5, 6), 3);
    // Page 0 has colour 1 at this point. The 0 shows that the read went to work page 1 and not to
    // the visible page.
    EXPECT_EQ(screen_get_pixel(0, 0), 0u);
    screen_close();
    // With no screen open a write is ignored and a read gives 0, the same answer as for a point
    // outside the page.
    screen_set_pixel(0, 0, 1);
    EXPECT_EQ(screen_get_pixel(0, 0), 0u);
}

TEST_F(PublicTest, PixelsOfDeepScreensKeepEveryBit) {
    // The odd size makes (6, 4) the last pixel of the page, so a wrong pixel size or pitch would
    // reach past the end of the buffer.
    ASSERT_EQ(screen_open_size(7, 5, 32, 1, SCREEN_NO_WINDOW, 0), 0);
    screen_set_pixel(6, 4, 0xFEDCBA98u);
    EXPECT_EQ(screen_get_pixel(6, 4), 0xFEDCBA98u);
    ASSERT_EQ(screen_open_size(7, 5, 16, 1, SCREEN_NO_WINDOW, 0), 0);
    screen_set_pixel(6, 4, 0xFEDCBA98u);
    // A 16-bit pixel keeps the low half of the value: 0xFEDCBA98 & 0xFFFF = 0xBA98.
    EXPECT_EQ(screen_get_pixel(6, 4), 0xBA98u);
}

// Below depth 8 a page byte written through the page pointer counts only by its low depth bits,
// wherever it is read: the pixel, the block and the fill's border all see those bits.
TEST_F(PublicTest, PageBytesAboveTheDepthCountByTheirLowBits) {
    // The modes differ in depth but all store one byte per pixel, so each has spare high bits that
    // a direct write can set.
    for (const int32_t mode : {2, 1, 12}) {
        ASSERT_EQ(screen_open(mode, 8, 1, SCREEN_NO_WINDOW, 0), 0);
        // The mask is also the highest colour. With 16 colours it is 15, so a ring byte of 0xFF
        // has to read as 15.
        const uint32_t top = current_context->color_mask;
        auto* page = static_cast<uint8_t*>(screen_page_pointer());
        const int32_t pitch = screen_page_pitch();
        // A square ring of the top colour written with every byte bit set, around (5, 5).
        for (int32_t i = 2; i <= 8; ++i)
            for (const int32_t at : {2 * pitch + i, 8 * pitch + i, i * pitch + 2, i * pitch + 8}) page[at] = 0xFF;
        // The low four bits of 0xF0 are clear, so it reads as 0 at any depth up to 4. A reader
        // that took the whole byte would see 240.
        page[5 * pitch + 5] = static_cast<uint8_t>(0xF0);  // colour 0
        EXPECT_EQ(screen_get_pixel(2, 2), top) << "mode " << mode;
        EXPECT_EQ(screen_get_pixel(5, 5), 0u) << "mode " << mode;
        std::vector<uint8_t> block(static_cast<size_t>(screen_block_size(1, 1)));
        ASSERT_EQ(screen_get_block(2, 2, 2, 2, block.data(), static_cast<int32_t>(block.size())), 0);
        // Byte 12 holds the only pixel of this 1x1 block. The copy must contain the masked colour,
        // not the 0xFF that lies in the page.
        EXPECT_EQ(block[12], top) << "mode " << mode;
        // The fill has to recognise the 0xFF bytes as the border colour. Compared unmasked they
        // would differ from top, and the fill would run over the ring and reach (1, 1), which lies
        // diagonally outside its corner at (2, 2).
        screen_flood_fill(5, 5, 1, top);
        EXPECT_EQ(screen_get_pixel(5, 5), 1u) << "mode " << mode;
        EXPECT_EQ(screen_get_pixel(1, 1), 0u) << "mode " << mode << ": the fill went through the ring";
        screen_close();
    }
}

// --- page access ---

TEST_F(PublicTest, ProgramLockHoldsTheBackEndUntilUnlockAndOperationsInsideTakeNoOtherLock) {
    open_recorded();
    // Work page and visible page are the same here, so everything written under the lock has to be
    // marked for showing.
    screen_set_pages(0, 0);
    forget_calls();
    clear_marks();
    ASSERT_EQ(screen_lock(), 0);
    EXPECT_TRUE(rec.locked);
    // The second lock is refused at once with an error instead of waiting, and the first one stays
    // in force.
    EXPECT_EQ(screen_lock(), 1) << "a second lock would deadlock";
    EXPECT_EQ(error_text_now(), "the screen is already locked");
    auto* p = static_cast<uint8_t*>(screen_page_pointer());
    ASSERT_EQ(p, page(0));
    EXPECT_EQ(screen_page_pitch(), 640);
    // This writes row 3, column 4, at byte 3 * 640 + 4 = 1924, without any drawing operation. The
    // pixel read after the unlock finds it as (4, 3).
    p[3 * screen_page_pitch() + 4] = 42;
    screen_set_pixel(1, 1, 2);
    screen_line(0, 0, 0, 10, 0, 5, PSCREEN_LINE, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
    EXPECT_EQ(screen_palette_set(3, rgb(1, 1, 1)), 0);
    // The pixel, the line and the palette change ran inside the program's lock. Had any of them
    // locked for itself, the count would be above 1; had it unlocked, the back end would have been
    // released too early.
    EXPECT_EQ(rec.locks, 1);
    EXPECT_EQ(rec.unlocks, 0);
    EXPECT_TRUE(rec.locked);
    screen_unlock();
    EXPECT_FALSE(rec.locked);
    EXPECT_EQ(rec.unlocks, 1);
    EXPECT_EQ(rec.marks_at_unlock, 480) << "written straight into the shown page: every line is shown again";
    EXPECT_EQ(screen_get_pixel(4, 3), 42u);
    screen_unlock();
    EXPECT_EQ(rec.unlocks, 1) << "an unlock without a lock does nothing";
}

TEST_F(PublicTest, ClosingALockedScreenReleasesTheLockBeforeTheBackEndStops) {
    open_recorded();
    ASSERT_EQ(screen_lock(), 0);
    // The calls are forgotten after the lock is taken, so the list below holds just what the close
    // does.
    forget_calls();
    screen_close();
    ASSERT_EQ(rec.calls.size(), 2u);
    // The order matters: a back end must not be stopped while the program still holds its lock.
    EXPECT_EQ(rec.calls[0].what, "unlock");
    EXPECT_EQ(rec.calls[1].what, "stop");
    // With the screen gone the lock is refused, the pointer is null and the pitch 0. The final
    // unlock has nothing to release and must simply return.
    EXPECT_EQ(screen_lock(), 1);
    EXPECT_EQ(screen_page_pointer(), nullptr);
    EXPECT_EQ(screen_page_pitch(), 0);
    screen_unlock();
}

TEST_F(PublicTest, PagePointerFollowsTheWorkPage) {
    open_headless(18, 3);
    // Work page 2 and visible page 1 differ, so a pointer to the shown page or to the first page
    // would fail the comparison.
    screen_set_pages(2, 1);
    EXPECT_EQ(screen_page_pointer(), page(2));
    ASSERT_EQ(screen_open_size(10, 3, 16, 1, SCREEN_NO_WINDOW, 0), 0);
    // The pitch counts bytes, not pixels: 10 pixels of 2 bytes make 20, with no padding at the end
    // of the row.
    EXPECT_EQ(screen_page_pitch(), 20);
}

// --- state ---

TEST_F(PublicTest, StateQueriesDescribeTheOpenScreen) {
    EXPECT_EQ(screen_is_open(), 0);
    EXPECT_EQ(screen_width(), 0);
    EXPECT_EQ(screen_page_count(), 0);
    // With no screen the page queries answer -1, because 0 would name a real page. Sizes and
    // counts answer 0, and the driver name is an empty string, not null.
    EXPECT_EQ(screen_work_page(), -1);
    EXPECT_EQ(screen_visible_page(), -1);
    EXPECT_STREQ(screen_driver_name(), "");
    open_headless(PSCREEN_MODE_640X480X8, 3);
    screen_set_pages(2, 1);
    EXPECT_EQ(screen_is_open(), 1);
    EXPECT_EQ(screen_width(), 640);
    EXPECT_EQ(screen_height(), 480);
    EXPECT_EQ(screen_depth(), 8);
    EXPECT_EQ(screen_page_count(), 3);
    EXPECT_EQ(screen_mode(), 18);
    EXPECT_EQ(screen_work_page(), 2);
    EXPECT_EQ(screen_visible_page(), 1);
    EXPECT_STREQ(screen_driver_name(), "Null");
    open_recorded();
    EXPECT_STREQ(screen_driver_name(), "Alpha");
    ASSERT_EQ(screen_open_size(33, 17, 24, 1, SCREEN_NO_WINDOW, 0), 0);
    // A screen opened by size belongs to no row of the mode table, so its mode is -1. The
    // requested depth of 24 is reported as 32.
    EXPECT_EQ(screen_mode(), -1);
    EXPECT_EQ(screen_depth(), 32);
}

TEST_F(PublicTest, ModeConstantsNameTheRowsOfTheModeTable) {
    struct Row {
        int32_t mode, width, height, depth;
    };
    const Row rows[] = {
        {PSCREEN_MODE_320X200X2, 320, 200, 2},   {PSCREEN_MODE_640X200X1, 640, 200, 1},
        {PSCREEN_MODE_320X200X4, 320, 200, 4},   {PSCREEN_MODE_640X200X4, 640, 200, 4},
        {PSCREEN_MODE_640X350X4, 640, 350, 4},   {PSCREEN_MODE_640X350X1, 640, 350, 1},
        {PSCREEN_MODE_640X480X1, 640, 480, 1},   {PSCREEN_MODE_640X480X4, 640, 480, 4},
        {PSCREEN_MODE_320X200X8, 320, 200, 8},   {PSCREEN_MODE_320X240X8, 320, 240, 8},
        {PSCREEN_MODE_400X300X8, 400, 300, 8},   {PSCREEN_MODE_512X384X8, 512, 384, 8},
        {PSCREEN_MODE_640X400X8, 640, 400, 8},   {PSCREEN_MODE_640X480X8, 640, 480, 8},
        {PSCREEN_MODE_800X600X8, 800, 600, 8},   {PSCREEN_MODE_1024X768X8, 1024, 768, 8},
        {PSCREEN_MODE_1280X1024X8, 1280, 1024, 8},
    };
    // The mode number indexes the table directly. The 17 rows match modes 1, 2 and 7 to 21, and no
    // two share size and depth, so two swapped constants would be noticed.
    for (const Row& r : rows) {
        const ScreenMode& m = SCREEN_MODES[r.mode];
        EXPECT_EQ(m.width, r.width) << "mode " << r.mode;
        EXPECT_EQ(m.height, r.height) << "mode " << r.mode;
        EXPECT_EQ(m.depth, r.depth) << "mode " << r.mode;
    }
}

// --- keys ---

TEST_F(PublicTest, KeyPollGivesCodesAndKeyConstantsAreWhatTheKeysTranslateTo) {
    open_headless();
    key_push('a');
    key_push(PSCREEN_KEY_UP);
    key_push(PSCREEN_KEY_WINDOW_CLOSE);
    key_push(0x82);  // code page 437 e acute: above 127, still a character
    EXPECT_EQ(key_poll(), 'a');
    EXPECT_EQ(key_poll(), PSCREEN_KEY_UP);
    EXPECT_EQ(key_poll(), PSCREEN_KEY_WINDOW_CLOSE);
    EXPECT_EQ(key_poll(), 0x82);
    // The codes came out in the order they were pushed. An empty queue gives PSCREEN_KEY_NONE at
    // once, without waiting for a key.
    EXPECT_EQ(key_poll(), PSCREEN_KEY_NONE);

    struct Key {
        int32_t code;
        uint8_t scan;
        KeyModifiers modifiers;
    };
    // The cursor block needs MOD_EXTENDED because PC keyboards share its scan codes with the
    // numeric keypad. The last row is a combination: F4 with left Alt gives the window-close code,
    // not that of F4.
    const Key keys[] = {
        {PSCREEN_KEY_F1, PSCREEN_SCAN_F1, 0},        {PSCREEN_KEY_F10, PSCREEN_SCAN_F10, 0},
        {PSCREEN_KEY_F11, PSCREEN_SCAN_F11, 0},      {PSCREEN_KEY_F12, PSCREEN_SCAN_F12, 0},
        {PSCREEN_KEY_UP, PSCREEN_SCAN_UP, MOD_EXTENDED}, {PSCREEN_KEY_DOWN, PSCREEN_SCAN_DOWN, MOD_EXTENDED},
        {PSCREEN_KEY_LEFT, PSCREEN_SCAN_LEFT, MOD_EXTENDED}, {PSCREEN_KEY_RIGHT, PSCREEN_SCAN_RIGHT, MOD_EXTENDED},
        {PSCREEN_KEY_HOME, PSCREEN_SCAN_HOME, MOD_EXTENDED}, {PSCREEN_KEY_END, PSCREEN_SCAN_END, MOD_EXTENDED},
        {PSCREEN_KEY_PAGE_UP, PSCREEN_SCAN_PAGE_UP, MOD_EXTENDED},
        {PSCREEN_KEY_PAGE_DOWN, PSCREEN_SCAN_PAGE_DOWN, MOD_EXTENDED},
        {PSCREEN_KEY_INSERT, PSCREEN_SCAN_INSERT, MOD_EXTENDED}, {PSCREEN_KEY_DELETE, PSCREEN_SCAN_DELETE, MOD_EXTENDED},
        {PSCREEN_KEY_WINDOW_CLOSE, PSCREEN_SCAN_F4, MOD_LEFT_ALT},
    };
    // The other two arguments stay 0, so the scan code and the modifiers alone must select the
    // code.
    for (const Key& k : keys)
        EXPECT_EQ(translate_key_down(0, k.scan, 0, k.modifiers), k.code) << "scan " << int{k.scan};
    EXPECT_EQ(PSCREEN_KEY_EXTENDED(PSCREEN_SCAN_UP), PSCREEN_KEY_UP);
    // On a PC, F11 has the extended code 0x85, which is not its scan code. That is why the number
    // is given here and PSCREEN_SCAN_F11 would not do.
    EXPECT_EQ(PSCREEN_KEY_EXTENDED(0x85), PSCREEN_KEY_F11);
}

TEST_F(PublicTest, KeyHeldReadsTheBackEndsKeyStateByScanCode) {
    EXPECT_EQ(key_held(PSCREEN_SCAN_SPACE), 0);
    open_recorded();
    // The test writes the key map itself, standing in for a back end that records keys as they go
    // down.
    current_context->key_down[PSCREEN_SCAN_SPACE] = 1;
    current_context->key_down[127] = 1;
    EXPECT_EQ(key_held(PSCREEN_SCAN_SPACE), 1);
    EXPECT_EQ(key_held(127), 1);
    EXPECT_EQ(key_held(PSCREEN_SCAN_ESCAPE), 0);
    // The map is read for scan codes 0 to 127 only. 128 is the first one past it, and the integer
    // limits must be refused before they are used as an index.
    for (int32_t scan : {-1, 128, INT32_MIN, INT32_MAX}) EXPECT_EQ(key_held(scan), 0) << scan;
    EXPECT_FALSE(rec.locked);
}

// --- errors ---

// A back end that refuses with a reason, as a real one tells why it cannot reach its display.
int32_t refusing_start(const char*, int32_t, int32_t, int32_t, int32_t, int32_t) {
    // The reason is formatted like printf and kept for the attempt in progress. The second call
    // must not replace it, so the expected texts contain only the first.
    start_failure("cannot open display '%s'", ":99");
    start_failure("only the first reason of an attempt counts");
    return -1;
}
// No lock, unlock or palette functions are given, since a back end whose start always fails is
// never asked for them. Serving OpenGL as well keeps it among the back ends tried when
// SCREEN_OPENGL is set.
const PresentationDriver REFUSING = {.name = "Remote", .start = refusing_start, .serves_opengl = true};
const PresentationDriver* const REFUSING_THEN_FAKES[] = {&REFUSING, &ALPHA, &BETA};

TEST_F(PublicTest, EachWayAnOpenFailsHasItsText) {
    set_driver_list(REFUSING_THEN_FAKES);
    struct Case {
        const char* what;
        int32_t (*open)();
        const char* driver_setting;
        std::string text;
    };
    // The texts list each back end once, in the order first tried. Naming "beta" matches Beta in
    // spite of the case and moves it to the front; an unknown name is reported and the list keeps
    // its own order. The 65536x65536 screen has 2^32 pixels, a product that would wrap to 0 in 32
    // bits, so the size must be computed wider to be refused.
    const Case cases[] = {
        {"mode too large", [] { return screen_open(22, 8, 1, 0, 0); }, nullptr,
         "mode 22 is not a screen mode (0 closes; 1, 2 and 7 to 21 open)"},
        {"mode with no row", [] { return screen_open(4, 8, 1, 0, 0); }, nullptr,
         "mode 4 is not a screen mode (0 closes; 1, 2 and 7 to 21 open)"},
        {"negative mode", [] { return screen_open(-1, 8, 1, 0, 0); }, nullptr,
         "mode -1 is not a screen mode (0 closes; 1, 2 and 7 to 21 open)"},
        {"empty size", [] { return screen_open_size(0, 10, 8, 1, 0, 0); }, nullptr, "screen size 0x10 is below 1x1"},
        {"odd depth", [] { return screen_open_size(10, 10, 12, 1, 0, 0); }, nullptr,
         "depth 12 is not 8, 15, 16, 24 or 32"},
        {"too large", [] { return screen_open_size(65536, 65536, 32, 1, 0, 0); }, nullptr,
         "a 65536x65536 screen of depth 32 with 1 page needs more memory than a screen may use"},
        {"no back end starts", [] { return screen_open(18, 8, 2, 0, 0); }, nullptr,
         "no back end could show the screen: Remote: cannot open display ':99'; Alpha: did not start; "
         "Beta: did not start"},
        {"the named back end and every other fail", [] { return screen_open(18, 8, 2, 0, 0); }, "beta",
         "no back end could show the screen: Beta: did not start; Remote: cannot open display ':99'; "
         "Alpha: did not start"},
        {"the named back end does not exist", [] { return screen_open(18, 8, 2, 0, 0); }, "Nowhere",
         "no back end could show the screen (SCREEN_DRIVER=Nowhere names none): Remote: cannot open display "
         "':99'; Alpha: did not start; Beta: did not start"},
    };
    for (const Case& c : cases) {
        // A null setting removes the variable, so a name set by one case does not carry over to
        // the next.
        set_env(DRIVER_ENV, c.driver_setting);
        set_error(0);
        EXPECT_EQ(c.open(), 1) << c.what;
        EXPECT_EQ(pscreen_last_error(), 1) << c.what;
        EXPECT_EQ(error_text_now(), c.text) << c.what;
    }
    set_env(DRIVER_ENV, nullptr);
    // Index 0 is Alpha, which now starts at its first attempt. The open succeeds although Remote,
    // earlier in the list, still refuses.
    rec.starts_before_success[0] = 0;
    ASSERT_EQ(screen_open(18, 8, 2, 0, 0), 0);
    EXPECT_EQ(pscreen_last_error(), 0);
    EXPECT_EQ(error_text_now(), "") << "a successful open leaves no failure to tell";
    // A failure recorded without a reason still says something.
    set_error(1);
    EXPECT_EQ(error_text_now(), "the operation failed");
}

TEST_F(PublicTest, DiagnosticsPrintEachAttemptOnlyWhenAskedFor) {
    set_driver_list(REFUSING_THEN_FAKES);
    rec.starts_before_success[1] = 1;  // Beta starts at its second attempt
    // Diagnostics stay silent both when the variable is unset and when it is "0".
    const char* const settings[] = {nullptr, "0", "1"};
    for (const char* setting : settings) {
        set_env(PSCREEN_DIAGNOSTICS_ENV, setting);
        // Beta's count of attempts starts again for each setting, so every one of the three opens
        // sees it refuse once and then start.
        rec.starts[1] = 0;
        testing::internal::CaptureStderr();
        ASSERT_EQ(screen_open(18, 8, 1, 0, 60), 0);
        const std::string printed = testing::internal::GetCapturedStderr();
        if (setting && std::string(setting) == "1") {
            // Each back end is tried with the requested 60 Hz and then with 0 before the next one
            // gets its turn. Beta starts on its second try, so the attempts end there and no
            // full-screen ones follow.
            EXPECT_EQ(printed,
                      "screen: Remote (window 640x480, depth 8, refresh 60): cannot open display ':99'\n"
                      "screen: Remote (window 640x480, depth 8, refresh 0): cannot open display ':99'\n"
                      "screen: Alpha (window 640x480, depth 8, refresh 60): did not start\n"
                      "screen: Alpha (window 640x480, depth 8, refresh 0): did not start\n"
                      "screen: Beta (window 640x480, depth 8, refresh 60): did not start\n"
                      "screen: Beta (window 640x480, depth 8, refresh 0): started\n");
        } else {
            EXPECT_EQ(printed, "") << (setting ? setting : "unset");
        }
    }
    set_env(PSCREEN_DIAGNOSTICS_ENV, nullptr);
}

// A back end for OpenGL programs only, which finds no window format.
int32_t opengl_only_start(const char*, int32_t, int32_t, int32_t, int32_t, int32_t) {
    start_failure("no OpenGL window format");
    return -1;
}
// With serves_pages false it is passed over for programs that draw into pages, and it is started
// only when SCREEN_OPENGL is given.
const PresentationDriver OPENGL_ONLY = {
    .name = "OpenGL", .start = opengl_only_start, .serves_pages = false, .serves_opengl = true};
const PresentationDriver* const REFUSING_OPENGL_FAKE[] = {&REFUSING, &OPENGL_ONLY, &ALPHA};

// A back end that finds the display's refresh rate as it starts.
int32_t rate_finding_start(const char*, int32_t, int32_t, int32_t, int32_t, int32_t) {
    // The start function stores the rate in the open screen's context, where the diagnostic line
    // for a successful start picks it up.
    current_context->refresh_rate = 75;
    return 0;
}
// This one does start, so it needs lock, unlock and palette functions that can be called; the
// fixture's do nothing.
const PresentationDriver RATE_FINDING = {.name = "Found",
                                         .start = rate_finding_start,
                                         .lock = driver_nothing,
                                         .unlock = driver_nothing,
                                         .set_palette_entry = driver_ignore_palette_entry};
const PresentationDriver* const RATE_FINDING_ONLY[] = {&RATE_FINDING};

// The passes repeat attempts: each distinct one is told once. The OpenGL back end's refusal of a
// program that does not draw through OpenGL is no news, in the diagnostics or the failure.
TEST_F(PublicTest, DiagnosticsTellEachDistinctAttemptOnce) {
    set_driver_list(REFUSING_OPENGL_FAKE);
    set_env(PSCREEN_DIAGNOSTICS_ENV, "1");
    struct Case {
        int32_t flags;
        const char* printed;
        const char* failure;
    };
    // With refresh 0 there is no second rate to try, so each back end gets one line for the window
    // and one for the full screen. The failure text still names it once. With SCREEN_OPENGL the
    // attempts ask for depth 16 although the mode has 8, and the OpenGL back end appears.
    const Case cases[] = {
        {0,
         "screen: Remote (window 640x480, depth 8, refresh 0): cannot open display ':99'\n"
         "screen: Alpha (window 640x480, depth 8, refresh 0): did not start\n"
         "screen: Remote (full screen 640x480, depth 8, refresh 0): cannot open display ':99'\n"
         "screen: Alpha (full screen 640x480, depth 8, refresh 0): did not start\n"
         "screen: no back end could show the screen: Remote: cannot open display ':99'; Alpha: did not start\n",
         "no back end could show the screen: Remote: cannot open display ':99'; Alpha: did not start"},
        {SCREEN_OPENGL,
         "screen: Remote (window 640x480, depth 16, refresh 0): cannot open display ':99'\n"
         "screen: OpenGL (window 640x480, depth 16, refresh 0): no OpenGL window format\n"
         "screen: Alpha (window 640x480, depth 16, refresh 0): did not start\n"
         "screen: Remote (full screen 640x480, depth 16, refresh 0): cannot open display ':99'\n"
         "screen: OpenGL (full screen 640x480, depth 16, refresh 0): no OpenGL window format\n"
         "screen: Alpha (full screen 640x480, depth 16, refresh 0): did not start\n"
         "screen: no back end could show the screen: Remote: cannot open display ':99'; OpenGL: no OpenGL "
         "window format; Alpha: did not start\n",
         "no back end could show the screen: Remote: cannot open display ':99'; OpenGL: no OpenGL window format; "
         "Alpha: did not start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        testing::internal::CaptureStderr();
        EXPECT_EQ(screen_open(18, 8, 1, c.flags, 0), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
        EXPECT_EQ(error_text_now(), c.failure);
    }
    // A started back end tells the display's rate it found.
    set_driver_list(RATE_FINDING_ONLY);
    testing::internal::CaptureStderr();
    ASSERT_EQ(screen_open(18, 8, 1, 0, 0), 0);
    // The line gives the requested rate, 0, and then the 75 Hz that the back end found.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "screen: Found (window 640x480, depth 8, refresh 0): started, display refresh 75 Hz\n");
    set_env(PSCREEN_DIAGNOSTICS_ENV, nullptr);
}

TEST_F(PublicTest, AnEmptyBackEndListSaysSo) {
    // The headless back end has no start: it is never tried.
    const PresentationDriver* const only_unstartable[] = {&NULL_DRIVER};
    set_driver_list(only_unstartable);
    // The list is not empty, yet nothing in it can be started, so the text ends in "none tried"
    // where the reasons would stand.
    EXPECT_EQ(screen_open(18, 8, 1, 0, 0), 1);
    EXPECT_EQ(error_text_now(), "no back end could show the screen: none tried");
}

}  // namespace
