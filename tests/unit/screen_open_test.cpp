// Opening and closing screens: the record an open builds, the depth rules, every mode of the table,
// bad arguments, sizes, memory limits and the exit path.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/resource.h>
#endif

#include "pscreen/errors.h"
#include "pscreen/sound.h"
#include "screen/builtin_data.h"
#include "screen/operation_switch.h"
#include "screen_fixture.h"
#include "vga_palette_reference.h"

using namespace pscreen;

namespace {

using namespace screen_test;

// The 16 colours every paletted mode starts from, and the grey ramp after them.
constexpr uint32_t FIRST_16[16] = {
    rgb(0, 0, 0),     rgb(0, 0, 170),    rgb(0, 170, 0),   rgb(0, 170, 170),
    rgb(170, 0, 0),   rgb(170, 0, 170),  rgb(170, 85, 0),  rgb(170, 170, 170),
    rgb(85, 85, 85),  rgb(85, 85, 255),  rgb(85, 255, 85), rgb(85, 255, 255),
    rgb(255, 85, 85), rgb(255, 85, 255), rgb(255, 255, 85), rgb(255, 255, 255),
};
constexpr uint32_t GREYS[16] = {0, 20, 32, 44, 56, 68, 80, 97, 113, 129, 145, 161, 182, 202, 226, 255};

// Valid for entries 0 to 31 and 248 to 255 only. For 32 to 247 it returns 0, which is not the real
// colour, so callers must skip that range.
uint32_t vga_expected(int i) {
    if (i < 16) return FIRST_16[i];
    if (i < 32) return rgb(GREYS[i - 16], GREYS[i - 16], GREYS[i - 16]);
    return 0;  // 248..255 are black; the middle is checked against the reference table
}

// Bits 0 to 2 add 170 to blue, green and red, and bits 3 to 5 add 85 to the same channels. Colour
// 20 is 16 + 4: red 170, green 85, blue 0, the brown of the 16 colour set. Colour 63 has all bits
// and is white.
uint32_t ega64_expected(int i) {
    const uint32_t b = (i & 1 ? 170 : 0) + (i & 8 ? 85 : 0);
    const uint32_t g = (i & 2 ? 170 : 0) + (i & 16 ? 85 : 0);
    const uint32_t r = (i & 4 ? 170 : 0) + (i & 32 ? 85 : 0);
    return rgb(r, g, b);
}

using OpenTest = ScreenTest;

TEST_F(OpenTest, Mode18BuildsEveryFieldOfTheRecord) {
    set_driver_list(ALPHA_ONLY);
    rec.starts_before_success[0] = 0;
    set_error(7);
    text_output.output_column = 9;
    ASSERT_EQ(screen_open(18, 8, 2, 0, 0), 0);
    const GraphicsContext* ctx = current_context;
    ASSERT_NE(ctx, nullptr);

    EXPECT_EQ(ctx->mode, 18);
    ASSERT_NE(ctx->pages, nullptr);
    EXPECT_EQ(ctx->page_count, 2);
    EXPECT_EQ(ctx->work_page, 0);
    EXPECT_EQ(ctx->visible_page, ctx->pages[0]);
    EXPECT_NE(ctx->pages[0], ctx->pages[1]);
    EXPECT_EQ(written(0).size(), 0u);
    EXPECT_EQ(written(1).size(), 0u);
    for (int32_t y = 0; y < 480; ++y) ASSERT_EQ(ctx->line_starts[y], ctx->pages[0] + y * 640) << "line " << y;
    EXPECT_EQ(ctx->pitch, 640);
    EXPECT_EQ(ctx->target_pitch, 640);
    EXPECT_EQ(ctx->target, nullptr);
    EXPECT_EQ(ctx->line_capacity, 480);
    EXPECT_EQ(ctx->bytes_per_pixel, 1);
    for (int i = 0; i < 256; ++i) {
        if (i < 32 || i >= 248) {
            EXPECT_EQ(ctx->palette[i], vga_expected(i)) << "entry " << i;
        }
        EXPECT_EQ(ctx->mode_colors[i], ctx->palette[i]) << "entry " << i;
    }
    EXPECT_NE(ctx->color_assoc, nullptr);
    EXPECT_EQ(marks_set(), 480);
    EXPECT_EQ(ctx->driver, &ALPHA);
    EXPECT_EQ(ctx->width, 640);
    EXPECT_EQ(ctx->height, 480);
    EXPECT_EQ(ctx->depth, 8);
    EXPECT_EQ(ctx->color_mask, 0xFFu);
    EXPECT_EQ(ctx->mode_palette, &PALETTE_256);
    EXPECT_EQ(ctx->line_multiplier, 1);
    EXPECT_EQ(ctx->fg_color, 15u);
    EXPECT_EQ(ctx->bg_color, 0u);
    EXPECT_EQ(ctx->last_x, 0.0f);
    EXPECT_EQ(ctx->last_y, 0.0f);
    EXPECT_EQ(ctx->cursor_col, 0);
    EXPECT_EQ(ctx->cursor_row, 0);
    ASSERT_NE(ctx->font, nullptr);
    EXPECT_EQ(ctx->font->cell_width, 8);
    EXPECT_EQ(ctx->font->cell_height, 16);
    EXPECT_EQ(ctx->view_x, 0);
    EXPECT_EQ(ctx->view_y, 0);
    EXPECT_EQ(ctx->view_width, 640);
    EXPECT_EQ(ctx->view_height, 480);
    EXPECT_EQ(ctx->window_x_min, 0.0f);
    EXPECT_EQ(ctx->window_y_min, 0.0f);
    EXPECT_EQ(ctx->window_width, 0.0f);
    EXPECT_EQ(ctx->window_height, 0.0f);
    EXPECT_EQ(ctx->text_cols, 80);
    EXPECT_EQ(ctx->text_rows, 30);
    for (int i = 0; i < 128; ++i) ASSERT_EQ(ctx->key_down[i], 0) << "scan code " << i;
    EXPECT_EQ(ctx->flags.load(), processor_has_mmx() ? ctx_flag::mmx_present : 0u);
    for (int i = 0; i < 80 * 30; ++i) {
        const TextCell& shown = ctx->text_cells[0][i];
        const TextCell& other = ctx->text_cells[1][i];
        ASSERT_TRUE(shown.ch == 32 && shown.fg == 15 && shown.bg == 0) << "cell " << i;
        ASSERT_TRUE(other.ch == 0 && other.fg == 0 && other.bg == 0) << "cell " << i;
    }
    // The open's tail: text view reset over all rows, cursor home, errors and output column cleared.
    EXPECT_EQ(text_output.text_view_top, 0);
    EXPECT_EQ(text_output.text_view_bottom, 29);
    EXPECT_EQ(last_error(), 0);
    EXPECT_EQ(text_output.output_column, 0);
    EXPECT_TRUE(graphics_switched_in());
    EXPECT_NE(conversion_table, nullptr);
}

TEST_F(OpenTest, PaletteResetHandsEveryEntryToTheBackEndUnderTheLock) {
    set_driver_list(ALPHA_ONLY);
    rec.starts_before_success[0] = 0;
    ASSERT_EQ(screen_open(18, 8, 2, 0, 0), 0);
    ASSERT_EQ(rec.palette.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(rec.palette[i].first, i);
        EXPECT_EQ(rec.palette[i].second, current_context->palette[i]);
    }
    EXPECT_FALSE(rec.palette_outside_lock);
    // All 256 entries pass under a single lock. The marks are still clear when it is taken and all
    // 480 are set when it is released, so they are set while the lock is held and the back end
    // cannot see a new palette without its marks.
    EXPECT_EQ(rec.locks, 1);
    EXPECT_EQ(rec.unlocks, 1);
    EXPECT_EQ(rec.marks_at_lock, 0);
    EXPECT_EQ(rec.marks_at_unlock, 480);
    // The cube's colours.
    EXPECT_EQ(current_context->palette[10], rgb(85, 255, 85));
    EXPECT_EQ(current_context->palette[11], rgb(85, 255, 255));
    EXPECT_EQ(current_context->palette[12], rgb(255, 85, 85));
    EXPECT_EQ(current_context->palette[15], rgb(255, 255, 255));
}

// The whole 256-colour table against the reference listing carried with the tests.
TEST_F(OpenTest, Palette256MatchesTheReferenceTable) {
    open_headless();
    for (int i = 0; i < 256; ++i) {
        const VgaPaletteRow& row = VGA_PALETTE_REFERENCE[i];
        // The listing's 8-bit colours are its 6-bit ones scaled, rounded down.
        ASSERT_EQ(row.r8, row.r6 * 255 / 63) << "listing entry " << i;
        ASSERT_EQ(row.g8, row.g6 * 255 / 63) << "listing entry " << i;
        ASSERT_EQ(row.b8, row.b6 * 255 / 63) << "listing entry " << i;
        EXPECT_EQ(current_context->palette[i], rgb(row.r8, row.g8, row.b8)) << "entry " << i;
    }
}

struct DepthCase {
    int32_t mode, requested, flags;
    int32_t depth;
    uint32_t mask;
    int32_t bytes_per_pixel;
    uint32_t fg;
};

TEST_F(OpenTest, DepthRules) {
    set_env(DRIVER_ENV, "null");  // flags other than -1 then still start no back end
    // Modes above 13 take the requested depth, with 15 stored as 16 and 24 as 32; lower modes keep
    // their own. Depths below 8 still use a whole byte per pixel. The foreground is 15 at 8 bits
    // and the full mask at the other depths listed.
    const DepthCase cases[] = {
        {18, 8, 0, 8, 0xFF, 1, 15},
        {18, 4, 0, 8, 0xFF, 1, 15},                   // 4 is not an accepted request
        {13, 32, 0, 8, 0xFF, 1, 15},                  // mode 13 is not above 13
        {14, 15, 0, 16, 0xFFFF, 2, 0xFFFF},
        {18, 16, 0, 16, 0xFFFF, 2, 0xFFFF},
        {18, 24, 0, 32, 0xFFFFFFFF, 4, 0xFFFFFFFF},
        {21, 32, 0, 32, 0xFFFFFFFF, 4, 0xFFFFFFFF},
        {18, 8, SCREEN_OPENGL, 16, 0xFFFF, 2, 0xFFFF},  // raised for drawing through OpenGL
        {18, 32, SCREEN_OPENGL, 32, 0xFFFFFFFF, 4, 0xFFFFFFFF},
        {12, 0, SCREEN_OPENGL, 16, 0xFFFF, 2, 0xFFFF},
        {18, 8, SCREEN_QUIET | SCREEN_OPENGL, 8, 0xFF, 1, 15},  // a negative flag word raises nothing
        {11, 8, 0, 1, 0x1, 1, 0x1},
        {1, 32, 0, 2, 0x3, 1, 0x3},
        {7, 0, 0, 4, 0xF, 1, 0xF},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " depth " << c.requested << " flags " << c.flags);
        ASSERT_EQ(screen_open(c.mode, c.requested, 1, c.flags, 0), 0);
        const GraphicsContext* ctx = current_context;
        EXPECT_EQ(ctx->depth, c.depth);
        EXPECT_EQ(ctx->color_mask, c.mask);
        EXPECT_EQ(ctx->bytes_per_pixel, c.bytes_per_pixel);
        EXPECT_EQ(ctx->pitch, ctx->width * c.bytes_per_pixel);
        EXPECT_EQ(ctx->fg_color, c.fg);
        // Above 8 bits no palette is installed.
        EXPECT_EQ(ctx->palette[1] != 0, c.depth <= 8);
    }
}

TEST_F(OpenTest, PagesBelowOneOpenOnePage) {
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int, so
    // putting a minus sign before it would not give an int constant.
    for (int32_t pages : {0, -3, -2147483647 - 1}) {
        open_headless(18, pages);
        EXPECT_EQ(current_context->page_count, 1) << pages;
    }
    open_headless(18, 3);
    EXPECT_EQ(current_context->page_count, 3);
}

TEST_F(OpenTest, BadModeFailsAndLeavesTheOpenScreenOpen) {
    open_recorded();
    GraphicsContext* before = current_context;
    for (int32_t mode : {22, -1, 4, 3, 6, -2147483647 - 1, 2147483647}) {
        // Cleared in every round, so that the error 1 found below comes from this call and not
        // from the mode tried before it.
        set_error(0);
        EXPECT_EQ(screen_open(mode, 8, 2, 0, 0), 1) << mode;
        EXPECT_EQ(last_error(), 1);
        EXPECT_EQ(current_context, before);
        EXPECT_TRUE(graphics_switched_in());
    }
    // The mode has to be checked before the old screen is taken down. Otherwise a refused open
    // would stop the running back end and show up here as a recorded call.
    EXPECT_TRUE(rec.calls.empty()) << "a refused mode must not touch the back end";
}

// Found by the public-interface fuzzer: a quiet open skipped the text view's reset, which was what
// cleared the error record, and so reported success with the last failure's code and reason.
TEST_F(OpenTest, EverySuccessfulOpenClearsTheErrorRecord) {
    set_env(DRIVER_ENV, "null");  // the fixture puts the setting back
    for (const int32_t flags : {SCREEN_NO_WINDOW, SCREEN_QUIET, 0}) {
        SCOPED_TRACE(flags);
        ASSERT_EQ(screen_open(22, 8, 1, SCREEN_NO_WINDOW, 0), 1);
        ASSERT_STRNE(pscreen_error_text(), "");
        ASSERT_EQ(screen_open(13, 8, 1, flags, 0), 0);
        EXPECT_EQ(pscreen_last_error(), 0);
        EXPECT_STREQ(pscreen_error_text(), "");
    }
}

TEST_F(OpenTest, SecondOpenDestroysTheFirstAndStartsABackEndAgain) {
    open_recorded(18, 2);
    // Set to a value other than the default so that the 15 expected below proves the second open
    // built a new record and did not carry the old colour over.
    current_context->fg_color = 3;
    ASSERT_EQ(screen_open(13, 8, 1, 0, 0), 0);
    // The order matters: the old back end stops before the new one starts, and the lock pair
    // belongs to the new screen's palette reset. Stopping later would leave two back ends running
    // for a while.
    ASSERT_EQ(rec.calls.size(), 4u);  // stop, start, lock, unlock
    EXPECT_EQ(rec.calls[0].what, "stop");
    EXPECT_EQ(rec.calls[1].what, "start");
    EXPECT_EQ(rec.calls[1].width, 320);
    EXPECT_EQ(rec.calls[1].height, 200);
    const GraphicsContext* ctx = current_context;
    EXPECT_EQ(ctx->mode, 13);
    EXPECT_EQ(ctx->page_count, 1);
    EXPECT_EQ(ctx->fg_color, 15u);
    EXPECT_EQ(marks_set(), 200);
}

// The 24 slots of the operation switch, as raw pointers.
std::vector<const void*> switch_slots() {
    std::vector<const void*> slots(OPERATION_SLOTS);
    // The operations are copied as raw bytes because their function types differ and only null or
    // not null matters. The vector must be at least as large as the structure, so OPERATION_SLOTS
    // has to grow with it.
    std::memcpy(slots.data(), &operation_switch, sizeof operation_switch);
    return slots;
}

TEST_F(OpenTest, ModeZeroAndCloseReturnToTheConsole) {
    open_recorded();
    for (const void* slot : switch_slots()) EXPECT_NE(slot, nullptr) << "an open fills every slot";
    set_text_view(3, 7, false);
    screen_close();
    EXPECT_EQ(current_context, nullptr);
    EXPECT_FALSE(graphics_switched_in());
    for (const void* slot : switch_slots()) EXPECT_EQ(slot, nullptr) << "a close empties every slot";
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].what, "stop");
    EXPECT_EQ(text_output.text_view_top, 2) << "close leaves the text view alone";
    EXPECT_EQ(text_output.text_view_bottom, 6);
    screen_close();  // harmless twice
    exit_close();    // and the exit handler after it
    EXPECT_EQ(rec.calls.size(), 1u);

    open_headless();
    EXPECT_EQ(screen_open(0, 0, 0, 0, 0), 0);
    EXPECT_EQ(current_context, nullptr);
    EXPECT_FALSE(graphics_switched_in());
    EXPECT_EQ(text_output.text_view_top, 0) << "mode 0 without the quiet flag resets the text view";
    EXPECT_EQ(text_output.text_view_bottom, 24);
}

// The number of colours is that of the mode's colour list, not of the values a pixel can hold:
// mode 1 lists 16 colours at 2 bits. Text rows are the height divided by the cell height, rounded
// down, so mode 15 has 300 / 8 = 37.
struct ModeRow {
    int32_t mode, width, height, depth, multiplier, colours, cell_height, cols, rows;
};
constexpr ModeRow MODE_ROWS[] = {
    {1, 320, 200, 2, 1, 16, 8, 40, 25},      {2, 640, 200, 1, 2, 16, 8, 80, 25},
    {7, 320, 200, 4, 1, 16, 8, 40, 25},      {8, 640, 200, 4, 2, 16, 8, 80, 25},
    {9, 640, 350, 4, 1, 64, 14, 80, 25},     {10, 640, 350, 1, 1, 2, 14, 80, 25},
    {11, 640, 480, 1, 1, 2, 16, 80, 30},     {12, 640, 480, 4, 1, 256, 16, 80, 30},
    {13, 320, 200, 8, 1, 256, 8, 40, 25},    {14, 320, 240, 8, 1, 256, 8, 40, 30},
    {15, 400, 300, 8, 1, 256, 8, 50, 37},    {16, 512, 384, 8, 1, 256, 16, 64, 24},
    {17, 640, 400, 8, 1, 256, 16, 80, 25},   {18, 640, 480, 8, 1, 256, 16, 80, 30},
    {19, 800, 600, 8, 1, 256, 16, 100, 37},  {20, 1024, 768, 8, 1, 256, 16, 128, 48},
    {21, 1280, 1024, 8, 1, 256, 16, 160, 64},
};

TEST_F(OpenTest, EveryModeOpensHeadlessWithItsGeometryAndPalette) {
    for (const ModeRow& m : MODE_ROWS) {
        SCOPED_TRACE(::testing::Message() << "mode " << m.mode);
        ASSERT_EQ(screen_open(m.mode, 8, 2, SCREEN_NO_WINDOW, 0), 0);
        const GraphicsContext* ctx = current_context;
        EXPECT_EQ(ctx->mode, m.mode);
        EXPECT_EQ(ctx->width, m.width);
        EXPECT_EQ(ctx->height, m.height);
        EXPECT_EQ(ctx->depth, m.depth);
        EXPECT_EQ(ctx->line_multiplier, m.multiplier);
        EXPECT_EQ(ctx->mode_palette->count, m.colours);
        EXPECT_EQ(ctx->font->cell_height, m.cell_height);
        EXPECT_EQ(ctx->text_cols, m.cols);
        EXPECT_EQ(ctx->text_rows, m.rows);
        EXPECT_EQ(ctx->driver, &NULL_DRIVER);
        // One mark per display line, all set by the palette reset.
        EXPECT_EQ(marks_set(), m.height * m.multiplier);
        EXPECT_EQ(ctx->line_starts[m.height - 1], ctx->pages[0] + (m.height - 1) * ctx->pitch);
        for (int i = 0; i < m.colours; ++i) {
            const uint32_t want = m.colours == 2    ? (i ? rgb(255, 255, 255) : 0)
                                  : m.colours == 64 ? ega64_expected(i)
                                                    : vga_expected(i);
            // vga_expected does not know the entries from 32 to 247, so they are left out here and
            // compared in the reference table test.
            if (m.colours == 256 && i >= 32 && i < 248) continue;
            ASSERT_EQ(ctx->mode_colors[i], want) << "colour " << i;
        }
        // Without an association table the pixel values show the mode's colours directly, as
        // many as the depth can address.
        const bool remaps = m.mode == 1 || m.mode == 2 || m.mode == 7 || m.mode == 8 || m.mode == 9;
        if (!remaps) {
            // The smaller of the list and the depth's range decides. Mode 12 lists 256 colours but
            // has 4 bits, so palette entries 0 to 15 are filled and the rest must be 0.
            const int shown = m.colours < (1 << m.depth) ? m.colours : (1 << m.depth);
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ(ctx->palette[i], i < shown ? ctx->mode_colors[i] : 0u) << "entry " << i;
        }
    }
}

TEST_F(OpenTest, PaletteEntriesOfModes10To15) {
    struct Entry {
        int32_t mode, index;
        uint32_t colour;
    };
    // The entries sit on both sides of each limit: mode 11 ends after entry 1 and mode 12 after
    // entry 15. In mode 15, entry 17 is the second grey of the ramp, 20.
    const Entry entries[] = {
        {10, 0, 0},       {10, 1, rgb(255, 255, 255)}, {11, 1, rgb(255, 255, 255)}, {11, 2, 0},
        {12, 10, rgb(85, 255, 85)}, {12, 15, rgb(255, 255, 255)}, {12, 16, 0},
        {15, 12, rgb(255, 85, 85)}, {15, 17, rgb(20, 20, 20)},    {15, 255, 0},
    };
    for (const Entry& e : entries) {
        open_headless(e.mode, 1);
        EXPECT_EQ(current_context->palette[e.index], e.colour) << "mode " << e.mode << " entry " << e.index;
    }
}

TEST_F(OpenTest, OpenBySizeRules) {
    struct SizeCase {
        int32_t width, height, depth;
        int32_t result;
    };
    // 65536 * 32768 is 2^31 bytes, which no longer fits a signed 32-bit size. One page of 40000 x
    // 40000 is 1.6e9 bytes and below that; three make 4.8e9. The 8 x 268435455 page is just below
    // 2^31 too, so it has to be refused for its line tables.
    const SizeCase cases[] = {
        {0, 10, 8, 1},   {10, 0, 8, 1},   {-5, 10, 8, 1},  {10, -2147483647 - 1, 8, 1},
        {100, 50, 4, 1}, {100, 50, 12, 1}, {100, 50, 0, 1}, {100, 50, -1, 1},
        {100, 50, 8, 0}, {100, 50, 15, 0}, {100, 50, 24, 0}, {1, 1, 32, 0},
        // More page memory than a screen may hold: refused before the old screen goes.
        {65536, 32768, 8, 1}, {2147483647, 2147483647, 32, 1}, {40000, 40000, 8, 1} /* 3 pages */,
        // Narrow and very tall: the line tables would need many gigabytes.
        {1, 2000000000, 8, 1}, {8, 268435455, 8, 1},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " depth " << c.depth);
        // Opens a known screen in each round, so a refused size has something to leave untouched
        // and an earlier accepted size does not affect the next case.
        open_headless(13, 1);
        GraphicsContext* before = current_context;
        set_error(0);
        const int32_t pages = c.width == 40000 ? 3 : 1;
        EXPECT_EQ(screen_open_size(c.width, c.height, c.depth, pages, SCREEN_NO_WINDOW, 0), c.result);
        if (c.result == 1) {
            EXPECT_EQ(last_error(), 1);
            EXPECT_EQ(current_context, before) << "a refused size changes nothing";
            continue;
        }
        const GraphicsContext* ctx = current_context;
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(ctx->mode, -1);
        EXPECT_EQ(ctx->width, c.width);
        EXPECT_EQ(ctx->height, c.height);
        EXPECT_EQ(ctx->line_multiplier, 1);
        EXPECT_EQ(ctx->mode_palette, &PALETTE_256);
        EXPECT_EQ(ctx->font->cell_height, 8);
        EXPECT_EQ(ctx->text_cols, c.width / 8);
        EXPECT_EQ(ctx->text_rows, c.height / 8);
    }
    // Mode -1 accepts the depth request like the modes above 13.
    ASSERT_EQ(screen_open_size(100, 50, 24, 1, SCREEN_NO_WINDOW, 0), 0);
    EXPECT_EQ(current_context->depth, 32);
}

// Text operations on a screen whose text grid is empty (fewer than 8 pixels) do nothing harmful.
TEST_F(OpenTest, TinyScreenWithoutTextCells) {
    ASSERT_EQ(screen_open_size(3, 2, 8, 1, SCREEN_NO_WINDOW, 0), 0);
    EXPECT_EQ(current_context->text_cols, 0);
    screen_clear(ARG_OMITTED);
    screen_clear(2);
    screen_line(0, -5, -5, 10, 10, COLOR_CURRENT, 0, 0xFFFF, 0);
    EXPECT_EQ(pixel(0, 0, 0), 15);
    EXPECT_EQ(pixel(0, 1, 1), 15);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define UNDER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define UNDER_SANITIZER 1
#endif

// Sanitizers reserve far more address space than any cap would leave.
#if defined(__linux__) && !defined(UNDER_SANITIZER)
// With the address space capped the second page cannot be had: the open fails with 1, and
// neither a context nor the graphics operations are left in place.
// Runs in the child: exits 0 when the open failed cleanly, otherwise with a code naming the fault.
void open_under_memory_cap() {
    // The sound thread the open starts must not free memory after the cap is measured (a sound
    // server's client maps a 64 MiB pool and drops it when no server answers).
    setenv(PSCREEN_AUDIO_ENV, "none", 1);
    if (screen_open(18, 8, 2, SCREEN_NO_WINDOW, 0) != 0) std::_Exit(10);
    (void)sound_device_name();  // waits until the thread has opened its device and settled
    long vm_pages = 0;
    std::ifstream("/proc/self/statm") >> vm_pages;
    const rlim_t cap = static_cast<rlim_t>(vm_pages) * 4096 + (96u << 20);
    const rlimit limit{cap, cap};
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(11);
    const int32_t r = screen_open_size(8192, 8192, 8, 2, SCREEN_NO_WINDOW, 0);  // 2 x 64 MiB
    if (r != 1 || last_error() != 1) std::_Exit(12);
    if (current_context != nullptr || graphics_switched_in()) std::_Exit(13);
    screen_clear(ARG_OMITTED);
    screen_set_pages(1, 1);
    std::_Exit(0);
}

TEST_F(OpenTest, OpenWithoutMemoryFailsCleanly) {
    // The cap cannot be lifted again once the hard limit is lowered, so it is set in the child
    // process that EXPECT_EXIT creates, and the remaining tests keep their memory.
    EXPECT_EXIT(open_under_memory_cap(), ::testing::ExitedWithCode(0), "");
}
#endif

void open_and_end() {
    set_driver_list(ALPHA_ONLY);
    rec.starts_before_success[0] = 0;
    // Makes the recording back end print a message when it stops. The records it keeps die with
    // the child process, so this output is the only sign the parent can check.
    rec.stop_announces = true;
    if (screen_open(18, 8, 2, 0, 0) != 0) std::_Exit(10);
    program_end(0);
}

TEST_F(OpenTest, ProgramEndExitsWithItsStatusAndStopsTheBackEnd) {
    EXPECT_EXIT(open_and_end(), ::testing::ExitedWithCode(0), "back end Alpha stopped");
    // Ends the program with no screen open and a status other than 0, to show that the status is
    // passed through. The empty pattern accepts any output.
    EXPECT_EXIT(program_end(3), ::testing::ExitedWithCode(3), "");
}

}  // namespace
