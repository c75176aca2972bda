// The flood fill against a plain breadth-first reference over 4-neighbours: random pages of a few
// colours with the fill colour among them, both kinds of region, every pixel size, a stack so
// small that seeds must be found again, the view, window coordinates, and starts that fill nothing.
#include <deque>
#include <random>

#include "draw_fixture.h"
#include "pscreen/draw.h"
#include "screen/flood_fill.h"

using namespace pscreen;

namespace {

using namespace draw_test;
using screen_test::rec;

class FillTest : public DrawTest {
protected:
    // The pixels a fill from (x, y) must change: the 4-connected region in the view of pixels equal
    // to the start's value (same) or not equal to border.
    static PixelSet reference_region(int64_t x, int64_t y, uint32_t border, bool same) {
        const GraphicsContext* ctx = current_context;
        const int64_t left = ctx->view_x, top = ctx->view_y;
        const int64_t right = left + ctx->view_width - 1, bottom = top + ctx->view_height - 1;
        PixelSet region;
        if (x < left || x > right || y < top || y > bottom) return region;
        const uint32_t start = value(x, y);
        auto inside = [&](int64_t px, int64_t py) {
            return px >= left && px <= right && py >= top && py <= bottom &&
                   (same ? value(px, py) == start : value(px, py) != border);
        };
        if (!inside(x, y)) return region;
        std::deque<Pixel> todo{{x, y}};
        region.insert({x, y});
        while (!todo.empty()) {
            const Pixel p = todo.front();
            todo.pop_front();
            for (const Pixel& d : {Pixel{1, 0}, Pixel{-1, 0}, Pixel{0, 1}, Pixel{0, -1}}) {
                const Pixel n{p.first + d.first, p.second + d.second};
                if (inside(n.first, n.second) && region.insert(n).second) todo.push_back(n);
            }
        }
        return region;
    }
    // The page as it must be after the fill: the region in colour, everything else as it was.
    static std::vector<uint32_t> expected_page(const PixelSet& region, uint32_t colour) {
        const GraphicsContext* ctx = current_context;
        std::vector<uint32_t> page;
        for (int64_t y = 0; y < ctx->height; ++y)
            for (int64_t x = 0; x < ctx->width; ++x) page.push_back(region.count({x, y}) ? colour : value(x, y));
        return page;
    }
    static std::vector<uint32_t> page_values() {
        const GraphicsContext* ctx = current_context;
        std::vector<uint32_t> page;
        for (int64_t y = 0; y < ctx->height; ++y)
            for (int64_t x = 0; x < ctx->width; ++x) page.push_back(value(x, y));
        return page;
    }
    // Random blobs: each pixel one of the palette's values, clustered so that regions have shape.
    static void random_page(std::mt19937& rng, const std::vector<uint32_t>& palette) {
        const GraphicsContext* ctx = current_context;
        std::uniform_int_distribution<size_t> pick(0, palette.size() - 1);
        std::bernoulli_distribution change(0.3);
        for (int64_t y = 0; y < ctx->height; ++y) {
            uint32_t v = palette[pick(rng)];
            for (int64_t x = 0; x < ctx->width; ++x) {
                if (change(rng)) v = y > 0 && change(rng) ? value(x, y - 1) : palette[pick(rng)];
                store(x, y, v);
            }
        }
    }
};

TEST_F(FillTest, RandomPagesFillExactlyTheReferenceRegion) {
    std::mt19937 rng(2024);
    for (const int32_t depth : DEPTHS) {
        open_depth(depth, 61, 47);
        const uint32_t c = colour_for(depth);
        const std::vector<uint32_t> palette = {0, 1, c, c ^ 0x3, 5};
        for (int trial = 0; trial < 60; ++trial) {
            random_page(rng, palette);
            const bool same = trial % 2 == 0;
            const uint32_t border = palette[static_cast<size_t>(trial / 2) % palette.size()];
            const int64_t x = rng() % 61, y = rng() % 47;
            const std::vector<uint32_t> want = expected_page(reference_region(x, y, border, same), c);
            screen_flood_fill(static_cast<float>(x), static_cast<float>(y), c, same ? PSCREEN_FILL_SAME : border);
            ASSERT_EQ(page_values(), want) << "depth " << depth << " trial " << trial;
        }
    }
}

TEST_F(FillTest, SeedsThatDoNotFitTheStackAreFoundAgain) {
    std::mt19937 rng(7);
    open_depth(8, 64, 48);
    for (const size_t seeds : {size_t{1}, size_t{2}, size_t{5}}) {
        for (int trial = 0; trial < 20; ++trial) {
            random_page(rng, {0, 1, 9});
            const bool same = trial % 2 == 1;
            const int64_t x = rng() % 64, y = rng() % 48;
            const std::vector<uint32_t> want = expected_page(reference_region(x, y, 1, same), 9);
            ASSERT_TRUE(flood_fill(x, y, 9, 1, same, seeds));
            ASSERT_EQ(page_values(), want) << seeds << " seeds, trial " << trial;
        }
    }
}

TEST_F(FillTest, StaysInTheViewAndTakesWindowCoordinates) {
    open_depth(32, 100, 80);
    set_view(10, 20, 50, 40);
    // The view's own pixel (5, 5) is page pixel (15, 25); the whole view is one region of 0.
    screen_flood_fill(5, 5, 0x11223344u, PSCREEN_FILL_SAME);
    PixelSet view;
    for (int64_t y = 20; y < 60; ++y)
        for (int64_t x = 10; x < 60; ++x) view.insert({x, y});
    EXPECT_EQ(painted(), view);
    // A start outside the view fills nothing.
    screen_flood_fill(-1, 3, 7, PSCREEN_FILL_SAME);
    screen_flood_fill(50, 3, 7, PSCREEN_FILL_SAME);
    EXPECT_TRUE(with_value(7).empty());
    // Window coordinates, y up: the bottom-left pixel of the view.
    screen_set_window(0, 0, 50, 40, 0);
    screen_flood_fill(0, 0, 8, PSCREEN_FILL_SAME);
    EXPECT_EQ(with_value(8), view);
}

TEST_F(FillTest, StartsThatHoldNoRegionFillNothing) {
    open_depth(8);
    screen_ellipse(80, 60, 20, 15, 4, 0);
    const std::vector<uint32_t> before = page_values();
    screen_flood_fill(100, 60, 9, 4);                 // on the border
    screen_flood_fill(80, 60, 0, PSCREEN_FILL_SAME);  // a region already of the fill colour
    const float nan = std::numeric_limits<float>::quiet_NaN();
    screen_flood_fill(nan, 1, 3, PSCREEN_FILL_SAME);
    screen_flood_fill(1e10f, 1, 3, PSCREEN_FILL_SAME);
    EXPECT_EQ(page_values(), before);
    // The border is masked to the depth as colours are: 0x104 is 4, so the inside is filled.
    const PixelSet inside = reference_region(80, 60, 4, false);
    screen_flood_fill(80, 60, 9, 0x104);
    EXPECT_EQ(with_value(9), inside);
    EXPECT_LT(inside.size(), 20u * 2 * 15 * 2);
}

TEST_F(FillTest, AWholeLargePageAndItsMarks) {
    ASSERT_EQ(screen_open(21, 8, 1, SCREEN_NO_WINDOW, 0), 0);
    clear_marks();
    screen_flood_fill(640, 512, 3, PSCREEN_FILL_SAME);
    EXPECT_EQ(other_than(3).size(), 0u);
    EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{0, 1023}}));
}

TEST_F(FillTest, LockedAndMarkedOnlyOnTheShownPage) {
    open_recorded(18, 2);
    screen_line(0, 0, 100, 639, 100, 5, 0, 0xFFFF, 0);
    clear_marks();
    forget_calls();
    screen_flood_fill(10, 10, 6, 5);  // rows 0 to 99 above the line
    EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{0, 99}}));
    EXPECT_EQ(rec.locks, 1);
    EXPECT_EQ(rec.marks_at_unlock, 100);
    clear_marks();
    screen_set_pages(1, 0);
    screen_flood_fill(10, 10, 6, PSCREEN_FILL_SAME);
    EXPECT_TRUE(marked_runs().empty());
    EXPECT_EQ(with_value(6, 1).size(), 640u * 480u);
}

}  // namespace
