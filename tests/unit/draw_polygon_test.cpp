// Polygons against a per-pixel reference: the outline is what screen_line draws for each edge, the
// inside of a filled one every pixel whose ray towards +x crosses the edges an odd number of times
// (an edge counting on rows [lower y, upper y)), tested pixel by pixel in integers here. Random,
// self-crossing and degenerate polygons, with the view and window coordinates, at every depth;
// each pixel written once (XOR twice restores); the pattern; bad input.
#include <random>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "pscreen/draw.h"
#include "pscreen/errors.h"

namespace {

using namespace draw_test;
using screen_test::rec;

struct Vertex {
    int64_t x, y;
};

// Whether pixel (px, py) is inside by the even-odd rule, counted without division.
bool reference_inside(const std::vector<Vertex>& v, int64_t px, int64_t py) {
    bool inside = false;
    for (size_t i = 0; i < v.size(); ++i) {
        Vertex lo = v[i], hi = v[(i + 1) % v.size()];
        if (lo.y == hi.y) continue;
        if (lo.y > hi.y) std::swap(lo, hi);
        if (py < lo.y || py >= hi.y) continue;
        // The crossing lo.x + (py - lo.y) (hi.x - lo.x) / (hi.y - lo.y) lies right of px.
        if ((lo.x - px) * (hi.y - lo.y) + (py - lo.y) * (hi.x - lo.x) > 0) inside = !inside;
    }
    return inside;
}

class PolygonTest : public DrawTest {
protected:
    void TearDown() override {
        screen_set_write_mode(PSCREEN_PUT_COPY);
        screen_set_fill_pattern(nullptr, 0, 0);
        DrawTest::TearDown();
    }
    static void blank() {
        const GraphicsContext* ctx = current_context;
        fill_page(0, 0);
        std::memset(ctx->pages[ctx->work_page], 0, static_cast<size_t>(ctx->height) * ctx->pitch);
    }
    // What the polygon must paint: screen_line's pixels for each edge, drawn here on a blank page,
    // and with filled the reference inside within the view. Points are page pixels here.
    static PixelSet expected(const std::vector<Vertex>& v, bool filled) {
        blank();
        const size_t edges = v.size() <= 2 ? 1 : v.size();
        for (size_t i = 0; i < edges; ++i) {
            const Vertex a = v[i], b = v[(i + 1) % v.size()];
            screen_line(0, static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                        static_cast<float>(b.y), 1, PSCREEN_LINE, PSCREEN_STYLE_SOLID, 0);
        }
        PixelSet out = painted();
        const GraphicsContext* ctx = current_context;
        if (filled && v.size() >= 3)
            for (int64_t y = ctx->view_y; y < ctx->view_y + ctx->view_height; ++y)
                for (int64_t x = ctx->view_x; x < ctx->view_x + ctx->view_width; ++x)
                    if (reference_inside(v, x, y)) out.emplace(x, y);
        return out;
    }
    static std::vector<float> floats(const std::vector<Vertex>& v) {
        std::vector<float> f;
        for (const Vertex& p : v) {
            f.push_back(static_cast<float>(p.x));
            f.push_back(static_cast<float>(p.y));
        }
        return f;
    }
    static PixelSet drawn(const std::vector<Vertex>& v, bool filled) {
        blank();
        const std::vector<float> f = floats(v);
        screen_polygon(f.data(), static_cast<int32_t>(v.size()), 1, filled ? 1 : 0);
        return painted();
    }
};

TEST_F(PolygonTest, RandomPolygonsPaintExactlyTheReferenceInsideAndTheirEdgesLines) {
    std::mt19937 rng(1939);
    open_depth(8, 97, 71);
    std::uniform_int_distribution<int> count(1, 9), coord(-30, 120);
    for (int round = 0; round < 400; ++round) {
        // Half the rounds in a smaller view, so edges cross its sides.
        if (round % 2) screen_set_view(9, 7, 80, 60, -1, -1, 1);
        else screen_reset_view();
        std::vector<Vertex> v(static_cast<size_t>(count(rng)));
        for (Vertex& p : v) p = {coord(rng), coord(rng)};
        for (const bool filled : {false, true}) {
            SCOPED_TRACE("round " + std::to_string(round) + (filled ? " filled" : " outline"));
            ASSERT_EQ(drawn(v, filled), expected(v, filled));
        }
    }
}

TEST_F(PolygonTest, SelfCrossingAndDegeneratePolygonsFollowTheEvenOddRule) {
    open_depth(8, 64, 64);
    const std::vector<std::vector<Vertex>> cases = {
        {{32, 2}, {50, 60}, {2, 22}, {62, 22}, {14, 60}},  // a pentagram: its middle is outside
        {{5, 5}, {50, 50}, {50, 5}, {5, 50}},              // a bow tie
        {{5, 5}, {40, 40}, {20, 20}},                      // all on one line
        {{9, 9}, {9, 9}, {9, 9}},                          // one point thrice
        {{3, 3}, {60, 3}, {60, 3}, {30, 40}, {3, 3}},      // repeated points, closed by hand
        {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {30, 30}, {10, 10}, {50, 10}},  // overlapping edges
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn(cases[i], true), expected(cases[i], true));
        EXPECT_EQ(drawn(cases[i], false), expected(cases[i], false));
    }
    // The pentagram's centre is crossed twice to its right: outside, and left unpainted.
    EXPECT_FALSE(drawn(cases[0], true).count({32, 35}));
    EXPECT_TRUE(drawn(cases[0], true).count({32, 10}));
    // A filled rectangle is the filled box's pixels exactly.
    blank();
    screen_line(0, 10, 12, 40, 30, 1, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, 0);
    const PixelSet box = painted();
    EXPECT_EQ(drawn({{10, 12}, {40, 12}, {40, 30}, {10, 30}}, true), box);
    // One point is a pixel, two a line.
    EXPECT_EQ(drawn({{7, 8}}, true), (PixelSet{{7, 8}}));
    EXPECT_EQ(drawn({{2, 1}, {0, 0}}, true), (PixelSet{{2, 1}, {1, 0}, {0, 0}}));
}

TEST_F(PolygonTest, EveryPixelIsWrittenOnceInTheModeAtEveryDepthWithThePattern) {
    std::mt19937 rng(7);
    const std::vector<Vertex> star = {{32, 2}, {50, 60}, {2, 22}, {62, 22}, {14, 60}};
    const uint8_t rows[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    for (const int32_t depth : ALL_DEPTHS) {
        SCOPED_TRACE(depth);
        open_any_depth(depth);
        const uint32_t mask = current_context->color_mask, c = colour_for(depth) & mask;
        for (const bool filled : {false, true}) {
            const PixelSet shape = expected(star, filled);
            random_values(rng);
            const std::vector<uint32_t> before = snapshot();
            screen_set_write_mode(PSCREEN_PUT_XOR);
            const std::vector<float> f = floats(star);
            screen_polygon(f.data(), 5, c, filled);
            for (const Pixel& p : shape)
                ASSERT_EQ(value(p.first, p.second), (before[p.second * current_context->width + p.first] ^ c) & mask);
            screen_polygon(f.data(), 5, c, filled);
            EXPECT_EQ(snapshot(), before);
            screen_set_write_mode(PSCREEN_PUT_COPY);
        }
        // Filled, the outline and the inside both take the pattern.
        const PixelSet inside = expected(star, true);
        blank();
        screen_set_fill_pattern(rows, c, PSCREEN_TRANSPARENT);
        const std::vector<float> f = floats(star);
        screen_polygon(f.data(), 5, 1, 1);
        screen_set_fill_pattern(nullptr, 0, 0);
        for (const Pixel& p : inside) {
            const bool bit = (rows[p.second & 7] >> (7 - (p.first & 7))) & 1;
            ASSERT_EQ(value(p.first, p.second), bit ? c : 0u) << p.first << ", " << p.second;
        }
        screen_close();
    }
}

TEST_F(PolygonTest, WindowCoordinatesAndTheViewsCornerPlaceThePoints) {
    open_depth(8, 100, 100);
    screen_set_view(20, 10, 79, 69, -1, -1, 0);
    screen_set_window(0, 0, 1, 1, 1);  // the view is 60 x 60 pixels of one unit
    const float unit_square[] = {0.25f, 0.25f, 0.75f, 0.25f, 0.75f, 0.75f, 0.25f, 0.75f};
    blank();
    screen_polygon(unit_square, 4, 1, 1);
    // 0.25 of 60 is 15, 0.75 is 45; offset by the view's corner.
    PixelSet want;
    for (int64_t y = 25; y <= 55; ++y)
        for (int64_t x = 35; x <= 65; ++x) want.emplace(x, y);
    EXPECT_EQ(painted(), want);
}

TEST_F(PolygonTest, MarksItsRowsUnderOneLockAndBadInputDrawsNothing) {
    open_recorded();
    clear_marks();
    forget_calls();
    const float tri[] = {10, 20, 100, 40, 30, 90};
    screen_polygon(tri, 3, 5, 1);
    EXPECT_EQ(rec.locks, 1);
    EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{20, 90}}));
    fill_page(0, 0);
    const float nan = std::nanf(""), inf = HUGE_VALF;
    const float bad[][6] = {{nan, 1, 2, 3, 4, 5}, {1, 2, inf, 3, 4, 5}, {1, 2, 3, -inf, 4, 5}};
    for (const auto& p : bad) screen_polygon(p, 3, 5, 1);
    EXPECT_TRUE(written(0).empty());
    for (const int32_t count : {-1, INT32_MIN, INT32_MAX, (1 << 22) + 1}) {
        screen_polygon(tri, count, 5, 1);
        EXPECT_EQ(pscreen_last_error(), 1) << count;
    }
    screen_polygon(nullptr, 3, 5, 1);
    EXPECT_EQ(pscreen_last_error(), 1);
    screen_polygon(nullptr, 0, 5, 1);  // nothing to draw is no fault
    EXPECT_TRUE(written(0).empty());
    // Points far beyond the page are clipped, whatever their size.
    const float huge[] = {-2e9f, -2e9f, 2e9f, 0, -2e9f, 2e9f};
    screen_polygon(huge, 3, 5, 1);
    EXPECT_EQ(pixel(0, 639, 479), 5);
    EXPECT_EQ(pixel(0, 0, 0), 5);
}

}  // namespace
