// Rows a page still holds from its last clear are neither cleared again nor compared by the present.
// Each drawing operation, run on the hidden page after a clear and then shown, must reach the
// window exactly (a writer that did not say which rows it wrote would leave them out); a clear
// after drawing must leave nothing behind, also after writes through the page pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <pscreen.h>

#include "present/convert.h"
#include "present/damage.h"
#include "screen/graphics_context.h"
#include "screen/page_fill.h"
#include "screen/presentation.h"
#include "screen/screen.h"

using namespace pscreen;

namespace {

constexpr int32_t W = 640, H = 480;

// A window of the screen: an image presented into by what changed, as the back ends do.
struct Window {
    Converter converter = nullptr;
    std::vector<uint32_t> image = std::vector<uint32_t>(static_cast<size_t>(W) * H, 0);

    Window() {
        converter = select_converter(32, ChannelOrder::blue_low);
        damage_forget();
        mark_all_dirty();
        present();
    }
    ~Window() { damage_release(); }
    void present() { present_changes(converter, 4, reinterpret_cast<uint8_t*>(image.data()), W * 4); }
};

// The visible page converted whole, as the window must show it.
std::vector<uint32_t> whole_page() {
    GraphicsContext& ctx = *current_context;
    std::vector<uint8_t> marks(ctx.dirty, ctx.dirty + H);
    std::memset(ctx.dirty, 1, H);
    std::vector<uint32_t> out(static_cast<size_t>(W) * H);
    select_converter(32, ChannelOrder::blue_low)(reinterpret_cast<uint8_t*>(out.data()), W * 4);
    std::memcpy(ctx.dirty, marks.data(), marks.size());
    return out;
}

struct Operation {
    const char* name;
    std::function<void()> draw;  // on the work page, which is hidden
};

const std::vector<Operation>& operations() {
    static const std::vector<Operation> table = {
        {"line", [] { screen_line(0, 10, 20, 600, 300, 4, PSCREEN_LINE, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE); }},
        {"box", [] { screen_line(0, 50, 60, 200, 90, 5, PSCREEN_BOX, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE); }},
        {"filled box",
         [] { screen_line(0, 300, 100, 420, 200, 6, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE); }},
        {"pixel", [] { screen_set_pixel(333, 444, 7); }},
        {"circle", [] { screen_circle(320, 240, 100, 9, 0); }},
        {"filled ellipse", [] { screen_ellipse(100, 400, 60, 30, 10, 1); }},
        {"arc", [] { screen_arc(500, 100, 50, 40, 10, 200, 11, 0); }},
        {"flood fill inside a box",
         [] {
             screen_line(0, 400, 300, 500, 400, 12, PSCREEN_BOX, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
             screen_flood_fill(450, 350, 13, 12);
         }},
        {"text", [] {
             screen_locate(5, 10);
             screen_puts("rows of text");
         }},
        {"text that scrolls", [] {
             screen_locate(30, 1);
             for (int i = 0; i < 4; ++i) screen_puts("a line that moves everything up\n");
         }},
        {"a block put back elsewhere", [] {
             screen_line(0, 0, 0, 30, 30, 14, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
             std::vector<uint8_t> block(static_cast<size_t>(screen_block_size(31, 31)));
             ASSERT_EQ(screen_get_block(0, 0, 30, 30, block.data(), static_cast<int32_t>(block.size())), 0);
             screen_put_block(200, 400, block.data(), 0);
         }},
        {"a view clear in another colour", [] {
             screen_set_color(PSCREEN_COLOR_UNCHANGED, 3);
             screen_clear(PSCREEN_CLEAR_VIEW);
             screen_set_color(PSCREEN_COLOR_UNCHANGED, 0);
         }},
        {"a text clear in another colour", [] {
             screen_set_color(PSCREEN_COLOR_UNCHANGED, 2);
             screen_clear(PSCREEN_CLEAR_TEXT);
             screen_set_color(PSCREEN_COLOR_UNCHANGED, 0);
         }},
        {"a copy of a drawn page", [] {
             screen_set_pages(0, -1);
             screen_circle(100, 100, 50, 8, 1);
             screen_copy_page(0, 1);
             screen_clear(PSCREEN_CLEAR_PAGE);
             screen_set_pages(1, -1);
         }},
        {"writes through the page pointer", [] {
             auto* page = static_cast<uint8_t*>(screen_page_pointer());
             for (int32_t y = 100; y < 110; ++y) std::memset(page + y * screen_page_pitch() + 50, 15, 500);
         }},
    };
    return table;
}

TEST(PageFillTest, EveryOperationOnAClearedHiddenPageReachesTheWindowOnceShown) {
    for (const Operation& op : operations()) {
        ASSERT_EQ(screen_open(18, 8, 2, SCREEN_NO_WINDOW, 0), 0);
        Window window;
        // Two rounds, so that rows held from a clear meet rows of the copy held from one.
        for (int32_t round = 0; round < 2; ++round) {
            const int32_t work = round == 0 ? 1 : 0;
            screen_set_pages(work, -1);
            screen_clear(PSCREEN_CLEAR_PAGE);
            op.draw();
            screen_set_pages(-1, work);
            window.present();
            ASSERT_EQ(window.image, whole_page()) << op.name << ", round " << round;
        }
        screen_close();
    }
}

// The page as bytes, to compare with one all of a value.
bool page_holds(int32_t page, uint8_t value) {
    const GraphicsContext& ctx = *current_context;
    for (int32_t i = 0; i < ctx.height * ctx.pitch; ++i)
        if (ctx.pages[page][i] != value) return false;
    return true;
}

TEST(PageFillTest, AClearAfterAnyOperationLeavesOnlyTheBackground) {
    for (const Operation& op : operations()) {
        for (const uint8_t background : {uint8_t{0}, uint8_t{5}}) {
            ASSERT_EQ(screen_open(18, 8, 2, SCREEN_NO_WINDOW, 0), 0);
            screen_set_pages(1, 0);
            screen_clear(PSCREEN_CLEAR_PAGE);
            op.draw();
            screen_set_pages(1, -1);
            screen_set_color(PSCREEN_COLOR_UNCHANGED, background);
            screen_clear(PSCREEN_CLEAR_PAGE);
            EXPECT_TRUE(page_holds(1, background)) << op.name << ", background " << int{background};
            screen_close();
        }
    }
}

TEST(PageFillTest, OnlyTheRowsWrittenSinceAClearAreWrittenByTheNext) {
    ASSERT_EQ(screen_open(18, 8, 2, SCREEN_NO_WINDOW, 0), 0);
    screen_set_pages(1, 0);
    screen_clear(PSCREEN_CLEAR_PAGE);
    screen_line(0, 0, 200, 639, 210, 4, PSCREEN_LINE, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
    uint32_t value = 99;
    const uint8_t* written = rows_holding_fill(current_context, current_context->pages[1], &value);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(value, 0u);
    for (int32_t y = 0; y < H; ++y) EXPECT_EQ(written[y] != 0, y >= 200 && y <= 210) << "row " << y;
    // A byte no operation wrote and the screen cannot know of: a clear of the same colour keeps it,
    // which shows it wrote only the rows it had to.
    current_context->pages[1][5 * current_context->pitch] = 77;
    screen_clear(PSCREEN_CLEAR_PAGE);
    EXPECT_EQ(current_context->pages[1][5 * current_context->pitch], 77);
    for (int32_t x = 0; x < W; ++x) EXPECT_EQ(current_context->pages[1][205 * current_context->pitch + x], 0);
    // Once the program has the page's address, nothing is known: the next clear writes everything.
    screen_page_pointer();
    EXPECT_EQ(rows_holding_fill(current_context, current_context->pages[1], &value), nullptr);
    screen_clear(PSCREEN_CLEAR_PAGE);
    EXPECT_TRUE(page_holds(1, 0));
    screen_close();
}

}  // namespace
