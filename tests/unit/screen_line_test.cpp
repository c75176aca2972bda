// Window coordinates, clipping and line drawing: the mapping and rounding, the rasteriser's pixel
// choices, clipping at each edge, styles, relative points, boxes, colours, marks and locks, and
// inputs of any value (NaN, infinities, huge numbers) that must never reach outside the view.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "screen_fixture.h"

namespace {

using namespace screen_test;
using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float FMAX = std::numeric_limits<float>::max();
// Result expected from window_to_pixel for NaN, the infinities and values too large for 32 bits.
// It is the lowest int32_t, so it lies far left of and above the view, and clipping needs no
// separate case for a bad coordinate.
constexpr int32_t NOT_A_PIXEL = std::numeric_limits<int32_t>::min();

class LineTest : public ScreenTest {
protected:
    // Mode 18 gives 640 x 480 at one byte per pixel, which the fixed 639, 479 and 640 in the tests
    // below rely on. The second page is there so that a write to the wrong page can be noticed.
    void SetUp() override {
        ScreenTest::SetUp();
        open_headless(18, 2);
    }
    // A set drops drawing order and repeats, so comparisons made with it tell which pixels are
    // non-zero and nothing about the order of the walk. Tests that care about the starting end use
    // a sparse style such as 0x8000 instead.
    static PixelSet written_set(int pg = 0) {
        const auto w = written(pg);
        return PixelSet(w.begin(), w.end());
    }
    // The argument order differs from screen_line: style comes before kind here and after it
    // there. Kind 0 is a line, 2 a filled box and other values an outlined box. The leading 0
    // passed on selects the work page rather than an image handle.
    static void line(float x1, float y1, float x2, float y2, uint32_t colour = 1, uint32_t style = 0xFFFF,
                     int32_t kind = 0, int32_t mode = 0) {
        screen_line(0, x1, y1, x2, y2, colour, kind, style, mode);
    }
    // Writes the context fields directly, without any range check. The rectangle must lie wholly
    // on the page, because clear_view_area and strays use these fields unchecked.
    static void set_view(int32_t x, int32_t y, int32_t w, int32_t h) {
        GraphicsContext* ctx = current_context;
        ctx->view_x = x;
        ctx->view_y = y;
        ctx->view_width = w;
        ctx->view_height = h;
    }
    // Zeroes the view's rows of the work page.
    static void clear_view_area() {
        const GraphicsContext* ctx = current_context;
        // Whole rows are cleared, including the columns left and right of the view, so a stray
        // pixel in those rows disappears too. Call strays() before this, not after it.
        std::memset(page(0) + ctx->view_y * ctx->pitch, 0, static_cast<size_t>(ctx->view_height) * ctx->pitch);
    }
    // Pixels written outside the view on the work page, plus any written on the other page.
    static int64_t strays() {
        const GraphicsContext* ctx = current_context;
        int64_t n = 0;
        for (int y = 0; y < ctx->height; ++y)
            for (int x = 0; x < ctx->width; ++x) {
                const bool inside = x >= ctx->view_x && x < ctx->view_x + ctx->view_width && y >= ctx->view_y &&
                                    y < ctx->view_y + ctx->view_height;
                if (!inside && pixel(0, x, y)) ++n;
                // On the other page a pixel counts even at a position inside the view, since
                // nothing here should draw on page 1. The same position outside the view on both
                // pages therefore counts twice.
                if (pixel(1, x, y)) ++n;
            }
        return n;
    }
};

// The rasteriser as described, for lines whose end points are already inside the view: both ends
// drawn, vertical and horizontal lines walked from the first point, others by Bresenham with ties
// stepping the minor axis, the style read from bit 15 one bit per position.
std::vector<Pixel> reference_line(int x1, int y1, int x2, int y2, uint32_t style) {
    std::vector<Pixel> all;
    // A zero difference gives a step of -1, which does no harm: with dx or dy equal to 0 the error
    // term of that axis stays negative for a line longer than one pixel, and a single pixel is
    // stored before any step is taken.
    const int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    int x = x1, y = y1;
    if (dx >= dy) {
        // The sign of e decides the minor step, and e >= 0 makes a tie step. For (0,0)-(2,1), dx =
        // 2 and dy = 1, so e starts at 0: (0,0) is stored, y steps at once and e becomes -2, then
        // (1,1) and (2,1) follow. Testing e > 0 instead would give (1,0) in the middle.
        int e = 2 * dy - dx;
        for (int i = 0; i <= dx; ++i) {
            all.emplace_back(x, y);
            if (e >= 0) {
                y += sy;
                e -= 2 * dx;
            }
            x += sx;
            e += 2 * dy;
        }
    } else {
        // The same walk with the axes exchanged. For (0,0)-(1,2), e starts at 2 * 1 - 2 = 0, so x
        // steps after the first pixel, giving (0,0), (1,1), (1,2).
        int e = 2 * dx - dy;
        for (int i = 0; i <= dy; ++i) {
            all.emplace_back(x, y);
            if (e >= 0) {
                x += sx;
                e -= 2 * dy;
            }
            y += sy;
            e += 2 * dx;
        }
    }
    std::vector<Pixel> styled;
    // The style is applied to positions along the walk, not to coordinates, and repeats after 16.
    // With 0xF0F0 positions 0 to 3 and 8 to 11 are kept, then 16 to 19 again. Bits above 15 have
    // no effect because the mask starts at 0x8000.
    for (size_t i = 0; i < all.size(); ++i)
        if (style & (0x8000u >> (i % 16))) styled.push_back(all[i]);
    return styled;
}

PixelSet as_set(const std::vector<Pixel>& v) { return PixelSet(v.begin(), v.end()); }

// --- window mapping and rounding ---

struct MapCase {
    float x, y;
    int32_t px, py;
};

TEST_F(LineTest, WindowMappingOfTheFrameLoopWindowInBothCornerOrders) {
    // With y upwards, x maps to (x + 1) * 640 / 2 and y to 479 - (y + 1) * 480 / 2. So (0.5, 0.5)
    // gives 480 and 479 - 360 = 119. The upper right corner lands at (640, -1), one pixel outside
    // the view on both axes.
    const MapCase cases[] = {
        {0, 0, 320, 239},       {-1, -1, 0, 479},  {-0.5f, -0.5f, 160, 359}, {0.5f, 0.5f, 480, 119},
        {1, 1, 640, -1},        {1, -1, 640, 479}, {-1, 1, 0, -1},
    };
    for (int order = 0; order < 2; ++order) {
        // The two calls name opposite pairs of corners of the same rectangle. The mapping sorts
        // them, so the stored minimum and extents and the mapped points have to be identical.
        if (order == 0) screen_set_window(-1, 1, 1, -1, 0);
        else screen_set_window(-1, -1, 1, 1, 0);
        const GraphicsContext* ctx = current_context;
        EXPECT_EQ(ctx->window_x_min, -1.0f);
        EXPECT_EQ(ctx->window_y_min, -1.0f);
        // The stored extent is the difference of the corners plus one: 1 - (-1) + 1 = 3. The scale
        // still uses the plain difference of 2, as the mapped points show.
        EXPECT_EQ(ctx->window_width, 3.0f);
        EXPECT_EQ(ctx->window_height, 3.0f);
        EXPECT_TRUE(ctx->has(ctx_flag::coordinate_window_on));
        EXPECT_FALSE(ctx->has(ctx_flag::coordinate_window_y_down));
        for (const MapCase& c : cases) {
            const PixelPoint p = window_to_pixel(c.x, c.y);
            EXPECT_EQ(p.x, c.px) << "order " << order << " (" << c.x << ", " << c.y << ")";
            EXPECT_EQ(p.y, c.py) << "order " << order << " (" << c.x << ", " << c.y << ")";
        }
    }
}

TEST_F(LineTest, WindowMappingDownwardsAndOntoASmallerView) {
    // Any non-zero last argument selects y downwards, here 3. Row y is then (y + 1) * 480 / 2 with
    // no subtraction from the last row, so -0.5 gives 120 and 1 gives 480, one row below the view.
    screen_set_window(1, 1, -1, -1, 3);
    EXPECT_TRUE(current_context->has(ctx_flag::coordinate_window_y_down));
    const MapCase down[] = {{-1, -1, 0, 0}, {1, 1, 640, 480}, {0, 0, 320, 240}, {0.5f, -0.5f, 480, 120}};
    for (const MapCase& c : down) {
        const PixelPoint p = window_to_pixel(c.x, c.y);
        EXPECT_EQ(p.x, c.px) << c.x << ", " << c.y;
        EXPECT_EQ(p.y, c.py) << c.x << ", " << c.y;
    }
    set_view(100, 50, 200, 100);
    screen_set_window(-1, 1, 1, -1, 0);
    // The scale now comes from the 200 x 100 view and its origin is added at the end: x = 0 gives
    // 100 + 100 = 200, and y = 0 gives 50 + 99 - 50 = 99.
    const MapCase view[] = {{0, 0, 200, 99}, {-1, -1, 100, 149}, {1, 1, 300, 49}};
    for (const MapCase& c : view) {
        const PixelPoint p = window_to_pixel(c.x, c.y);
        EXPECT_EQ(p.x, c.px) << c.x << ", " << c.y;
        EXPECT_EQ(p.y, c.py) << c.x << ", " << c.y;
    }
    // With this flag the view's origin is no longer added, while the scale still follows the
    // view's size. The point that mapped to (200, 99) above becomes (100, 49).
    current_context->set(ctx_flag::view_absolute);
    const PixelPoint p = window_to_pixel(0, 0);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 49);
}

TEST_F(LineTest, AllZeroCornersSwitchTheMappingOffAndKeepTheFields) {
    screen_set_window(-2, 4, 2, -4, 1);
    // The first call turned both flags on. This one clears them both even though its last argument
    // is 1, and leaves the earlier rectangle in the fields: the height stays 4 - (-4) + 1 = 9.
    // Coordinates are plain pixels from here on.
    screen_set_window(0, 0, 0, 0, 1);
    const GraphicsContext* ctx = current_context;
    EXPECT_FALSE(ctx->has(ctx_flag::coordinate_window_on));
    EXPECT_FALSE(ctx->has(ctx_flag::coordinate_window_y_down));
    EXPECT_EQ(ctx->window_x_min, -2.0f);
    EXPECT_EQ(ctx->window_height, 9.0f);
    const PixelPoint p = window_to_pixel(12.0f, 7.0f);
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 7);
}

TEST_F(LineTest, PixelRoundingHalvesAwayFromZeroAndBadValues) {
    struct RoundCase {
        float v;
        int32_t want;
    };
    // Halves go away from zero, so 2.5 gives 3 and -0.5 gives -1, where adding 0.5 and truncating
    // would give 0. 2147483520 is the largest float below 2^31 and must still convert exactly.
    // Larger magnitudes have to be caught before the conversion, which is undefined in C++ for a
    // value that does not fit.
    const RoundCase cases[] = {
        {2.5f, 3},   {-2.5f, -3}, {0.4999f, 0}, {-0.5f, -1},   {10.5f, 11},  {0.0f, 0},
        {-0.0f, 0},  {0.5f, 1},   {-0.4999f, 0}, {639.49f, 639}, {2147483520.0f, 2147483520},
        {NaN, NOT_A_PIXEL}, {INF, NOT_A_PIXEL}, {-INF, NOT_A_PIXEL}, {3e9f, NOT_A_PIXEL},
        {-3e9f, NOT_A_PIXEL}, {FMAX, NOT_A_PIXEL},
    };
    for (const RoundCase& c : cases) {
        const PixelPoint p = window_to_pixel(c.v, c.v);
        EXPECT_EQ(p.x, c.want) << c.v;
        EXPECT_EQ(p.y, c.want) << c.v;
    }
}

TEST_F(LineTest, OutcodeTable) {
    set_view(10, 20, 100, 50);
    struct CodeCase {
        int64_t x, y;
        int32_t code;
    };
    // Bit 1 means left of the view, 2 right, 4 below and 8 above, and a corner region adds two of
    // them: (9, 19) is left and above, 1 + 8 = 9. The view covers columns 10 to 109 and rows 20 to
    // 69. The 64-bit extremes would give wrong codes if the comparison subtracted and overflowed.
    const CodeCase cases[] = {
        {10, 20, 0},  {109, 69, 0}, {9, 30, 1},   {110, 30, 2},  {50, 70, 4},
        {50, 19, 8},  {9, 19, 9},   {110, 70, 6}, {9, 70, 5},    {110, 19, 10},
        {INT64_MIN, INT64_MAX, 5},  {INT64_MAX, INT64_MIN, 10},
    };
    for (const CodeCase& c : cases) EXPECT_EQ(clip_outcode(c.x, c.y), c.code) << c.x << ", " << c.y;
}

// --- the rasteriser ---

struct LineCase {
    const char* what;
    float x1, y1, x2, y2;
    std::vector<Pixel> pixels;  // in drawing order when they are few; checked as a set
    // Number of distinct pixels. For a line it is the larger of the two axis distances plus one,
    // for example 640 for the whole diagonal of a 640 x 480 screen.
    size_t count;
};

TEST_F(LineTest, ExamplesWithTheMappingOff) {
    const LineCase cases[] = {
        {"same pixel", 5.2f, 7.4f, 4.8f, 6.6f, {{5, 7}}, 1},
        {"leftwards run", 10, 5, 2, 5, {{10, 5}, {2, 5}}, 9},
        {"upwards column", 7, 20, 7, 10, {{7, 20}, {7, 10}}, 11},
        {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 4},
        {"tie steps forwards", 0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}, 3},
        {"tie steps backwards", 2, 1, 0, 0, {{2, 1}, {1, 0}, {0, 0}}, 3},
        {"y-major tie", 0, 0, 1, 2, {{0, 0}, {1, 1}, {1, 2}}, 3},
        {"y-major tie backwards", 1, 2, 0, 0, {{1, 2}, {0, 1}, {0, 0}}, 3},
        {"whole diagonal", 0, 0, 639, 479, {{0, 0}, {639, 479}}, 640},
        {"corner pixel", 639, 479, 639, 479, {{639, 479}}, 1},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        fill_page(0, 0);
        line(c.x1, c.y1, c.x2, c.y2);
        const PixelSet got = written_set();
        EXPECT_EQ(got.size(), c.count);
        for (const Pixel& p : c.pixels) EXPECT_TRUE(got.count(p)) << p.first << ", " << p.second;
        // The first and last listed pixels double as the rounded end points for the reference
        // walk, so a new case must list the walk's start first and its end last, whatever it
        // leaves out between them.
        const Pixel from = c.pixels.front(), to = c.pixels.back();
        EXPECT_EQ(got, as_set(reference_line(from.first, from.second, to.first, to.second, 0xFFFF)));
        // Style 0x8000 writes every 16th pixel counted from the first of the walk.
        fill_page(0, 0);
        line(c.x1, c.y1, c.x2, c.y2, 1, 0x8000);
        EXPECT_EQ(written_set(), as_set(reference_line(from.first, from.second, to.first, to.second, 0x8000)));
    }
}

TEST_F(LineTest, SolidRunIsOneFill) {
    // These are static because a lambda converts to a plain function pointer only when it captures
    // nothing, and objects with static storage can be used inside it without a capture.
    static int fills = 0;
    static void (*original)(uint8_t*, uint32_t, size_t) = nullptr;
    original = current_context->px.fill_span;
    current_context->px.fill_span = [](uint8_t* at, uint32_t c, size_t n) {
        ++fills;
        original(at, c, n);
    };
    // Nine pixels drawn right to left. A solid horizontal run has to reach fill_span as one call,
    // not pixel by pixel, whatever its direction.
    line(10, 5, 2, 5);
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(written_set().size(), 9u);
    // Puts the real function back. The checks above are EXPECT and not ASSERT, so a failure does
    // not leave the test before this line.
    current_context->px.fill_span = original;
}

TEST_F(LineTest, MatchesTheDescribedRasteriserForLinesInsideTheView) {
    // A fixed seed repeats the same sequence of generator values on each run, so a failing line
    // can be found again from its trace.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> xs(0, 639), ys(0, 479), short_len(-20, 20);
    std::uniform_int_distribution<uint32_t> styles(0, 0xFFFF);
    for (int i = 0; i < 3000; ++i) {
        int x1 = xs(rng), y1 = ys(rng), x2, y2;
        if (i % 2) {
            x2 = std::clamp(x1 + short_len(rng), 0, 639);
            y2 = std::clamp(y1 + short_len(rng), 0, 479);
        } else {
            x2 = xs(rng);
            y2 = ys(rng);
        }
        // Forces vertical lines every 7th round and horizontal ones every 11th, because random end
        // points seldom produce them and they are walked separately. When both apply, as at i = 0
        // and 77, the line is a single pixel.
        if (i % 7 == 0) x2 = x1;
        if (i % 11 == 0) y2 = y1;
        const uint32_t style = i % 3 == 0 ? 0xFFFF : styles(rng);
        line(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2), 1,
             style);
        const std::vector<Pixel> want = reference_line(x1, y1, x2, y2, style);
        const auto trace = ::testing::Message() << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2
                                                << ") style " << style;
        for (const Pixel& p : want) {
            ASSERT_EQ(pixel(0, p.first, p.second), 1) << trace << " misses " << p.first << "," << p.second;
            // Each expected pixel is erased once it has been checked, so whatever remains
            // afterwards was written by mistake. This works because a walk visits no pixel twice.
            // The index assumes one byte per pixel and 640 bytes per row.
            current_context->pages[0][p.second * 640 + p.first] = 0;
        }
        static const uint8_t zeros[640] = {};
        // Only the line's bounding box is compared with zeros on every round, which keeps 3000
        // rounds cheap. The full page scan every 500 rounds finds extra pixels outside those
        // boxes, since nothing clears them in between.
        const int left = std::min(x1, x2), width = std::abs(x2 - x1) + 1;
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            ASSERT_EQ(std::memcmp(page(0) + y * 640 + left, zeros, width), 0) << trace << " also writes in row " << y;
        if (i % 500 == 0) {
            ASSERT_EQ(written(0).size(), 0u) << trace;
        }
    }
}

TEST_F(LineTest, StylesWalkFromTheFirstPointInEitherDirection) {
    struct StyleCase {
        const char* what;
        float x1, y1, x2, y2;
        uint32_t style;
        std::vector<Pixel> pixels;
    };
    // Positions count from the first point given. In the 21 pixel run from column 20, 0x8000 keeps
    // positions 0 and 16, which are columns 20 and 4. In the 33 pixel column, 0xC000 keeps
    // positions 0, 1, 16, 17 and 32, which are rows 40, 39, 24, 23 and 8.
    const StyleCase cases[] = {
        {"run rightwards", 0, 0, 15, 0, 0xF0F0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}}},
        {"run leftwards", 15, 0, 0, 0, 0xF0F0, {{15, 0}, {14, 0}, {13, 0}, {12, 0}, {7, 0}, {6, 0}, {5, 0}, {4, 0}}},
        {"reversed start bit, 21 long", 20, 0, 0, 0, 0x8000, {{20, 0}, {4, 0}}},
        {"column downwards", 7, 10, 7, 20, 0x8000, {{7, 10}}},
        {"column upwards", 7, 20, 7, 10, 0x8000, {{7, 20}}},
        {"column upwards, 33 long", 3, 40, 3, 8, 0xC000, {{3, 40}, {3, 39}, {3, 24}, {3, 23}, {3, 8}}},
        {"diagonal", 0, 0, 3, 3, 0xA000, {{0, 0}, {2, 2}}},
        {"diagonal backwards", 3, 3, 0, 0, 0xA000, {{3, 3}, {1, 1}}},
        {"high bits ignored", 0, 0, 3, 0, 0xFFFF0000u | 0x5000, {{1, 0}, {3, 0}}},
        {"empty style", 0, 0, 30, 12, 0x0000, {}},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.what);
        fill_page(0, 0);
        line(c.x1, c.y1, c.x2, c.y2, 1, c.style);
        EXPECT_EQ(written_set(), PixelSet(c.pixels.begin(), c.pixels.end()));
    }
}

// --- clipping ---

TEST_F(LineTest, LineLeavingTheScreenIsCutAndDrawnFromTheCut) {
    line(600, 100, 700, 150);
    const PixelSet got = written_set();
    // Columns 600 to 639 remain, which makes 40 pixels. The row at the cut is 100 + 39 * 50 / 100
    // = 119.5 and is taken as 119, so the walk runs between (639, 119) and (600, 100) and not
    // along the exact original slope.
    EXPECT_EQ(got.size(), 40u);
    EXPECT_TRUE(got.count({639, 119}));
    EXPECT_TRUE(got.count({638, 119}));
    EXPECT_TRUE(got.count({637, 118}));
    EXPECT_TRUE(got.count({601, 100}));
    EXPECT_TRUE(got.count({600, 100}));
    for (const Pixel& p : got) EXPECT_TRUE(p.second >= 100 && p.second <= 119 && p.first <= 639);
    EXPECT_EQ(got, as_set(reference_line(639, 119, 600, 100, 0xFFFF)));
    fill_page(0, 0);
    // Clipping the second point exchanges the ends, so the walk and its style start at the cut.
    // (600, 100) is then position 39, and 39 mod 16 = 7 is a clear bit in 0x8000.
    line(600, 100, 700, 150, 1, 0x8000);
    EXPECT_EQ(written_set(), as_set(reference_line(639, 119, 600, 100, 0x8000)))
        << "the exchanged end point is drawn first";
    EXPECT_TRUE(pixel(0, 639, 119));
    EXPECT_FALSE(pixel(0, 600, 100));
}

TEST_F(LineTest, ClippingAtEachEdgeOfAnInnerView) {
    set_view(100, 50, 200, 100);  // columns 100..299, rows 50..149; points are offset by (100, 50)
    struct ClipCase {
        const char* what;
        float x1, y1, x2, y2;
        Pixel first, last;
        size_t count;
    };
    // The first pixel is where the walk starts after clipping. When the second point is cut the
    // ends are exchanged, so "right" starts at column 299, while "left" keeps its order. "right
    // and below" needs two cuts: column 299 would be row 159, still below the view, so row 149
    // gives column 289.
    const ClipCase cases[] = {
        {"left", -10, 20, 50, 20, {100, 70}, {150, 70}, 51},
        {"right", 150, 20, 250, 20, {299, 70}, {250, 70}, 50},
        {"above", 20, -30, 20, 30, {120, 50}, {120, 80}, 31},
        {"below", 20, 80, 20, 130, {120, 149}, {120, 130}, 20},
        {"left then above", -20, -10, 30, 40, {100, 60}, {130, 90}, 31},
        {"across", -50, 0, 300, 0, {299, 50}, {100, 50}, 200},
        {"through the corner", -10, 50, 10, -50, {100, 50}, {100, 50}, 1},
        {"right and below", 150, 60, 250, 160, {289, 149}, {250, 110}, 40},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.what);
        fill_page(0, 0);
        line(c.x1, c.y1, c.x2, c.y2);
        const PixelSet got = written_set();
        EXPECT_EQ(got.size(), c.count);
        EXPECT_TRUE(got.count(c.first));
        EXPECT_TRUE(got.count(c.last));
        EXPECT_EQ(strays(), 0);
        EXPECT_EQ(got, as_set(reference_line(c.first.first, c.first.second, c.last.first, c.last.second, 0xFFFF)));
        fill_page(0, 0);
        line(c.x1, c.y1, c.x2, c.y2, 1, 0x8000);
        EXPECT_EQ(written_set(),
                  as_set(reference_line(c.first.first, c.first.second, c.last.first, c.last.second, 0x8000)));
    }
    // Past a corner without touching the view: nothing.
    fill_page(0, 0);
    // The end points are left of the view and above it. The two codes share no bit, so the line
    // cannot be rejected at once; only the cut at the left edge shows that it passes above the
    // corner, at row -10 of the view.
    line(-20, 10, 10, -20);
    EXPECT_EQ(written(0).size(), 0u);
}

TEST_F(LineTest, LineBeyondOneEdgeWritesNothingLocksNothingMarksNothing) {
    // The headless screen is replaced by one on the recording back end, because the lock count
    // checked below comes from that back end. The marks are cleared afterwards since opening a
    // screen sets them.
    screen_close();
    open_recorded(18, 2);
    clear_marks();
    // In each line both ends lie beyond the same edge, in the order right, left, above, below, so
    // it can be refused before any lock is taken. The last point must still move to the second end
    // point, because later relative drawing starts there.
    const float lines[][4] = {{700, 10, 800, 400}, {-5, 10, -1, 470}, {10, -1, 600, -90}, {0, 480, 639, 1000}};
    for (const auto& l : lines) {
        line(l[0], l[1], l[2], l[3]);
        EXPECT_EQ(written(0).size(), 0u);
        EXPECT_EQ(rec.locks, 0);
        EXPECT_EQ(marks_set(), 0);
        EXPECT_EQ(current_context->last_x, l[2]);
        EXPECT_EQ(current_context->last_y, l[3]);
    }
}

TEST_F(LineTest, MarksOnlyTheClippedRowsOfTheShownPage) {
    struct MarkCase {
        float x1, y1, x2, y2;
        int first, last;
    };
    // Marks follow the rows left after clipping, lowest row number first even for a line drawn
    // upwards: (5, 40)-(100, 10) marks 10 to 40, and the line cut at the right edge marks 100 to
    // 119 instead of 150.
    const MarkCase cases[] = {
        {5, 40, 100, 10, 10, 40}, {600, 100, 700, 150, 100, 119}, {3, -50, 3, 20, 0, 20}, {8, 9, 8, 9, 9, 9}};
    for (const MarkCase& c : cases) {
        clear_marks();
        line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{c.first, c.last}})) << c.x1 << "," << c.y1;
    }
    // Drawing now goes to page 1 while page 0 is shown. The same lines must leave no marks, and
    // the check on page 1 proves that they were drawn at all.
    screen_set_pages(1, 0);
    clear_marks();
    for (const MarkCase& c : cases) line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(marks_set(), 0);
    EXPECT_FALSE(written(1).empty());
}

TEST_F(LineTest, WindowWithoutExtentRejectsEveryLine) {
    // The corners coincide on one axis, so the scale has a zero span to divide by. The point (1,
    // 2) lies exactly on both degenerate windows, which makes its quotient 0 / 0 rather than a
    // number over 0; both kinds have to be refused.
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0) screen_set_window(1, -1, 1, 1, 0);
        else screen_set_window(-1, 2, 1, 2, 0);
        line(-1, -1, 1, 1);
        line(1, 2, 1, 2);
        line(0.5f, -3, 0.7f, 3);
        EXPECT_EQ(written(0).size(), 0u) << "axis " << axis;
    }
}

// --- relative points, boxes, colours, targets ---

TEST_F(LineTest, RelativeCoordinateModes) {
    struct RelCase {
        float x1, y1, x2, y2;
        int32_t mode;
        Pixel from, to;
        float last_x, last_y;
    };
    // The steps depend on their order, since each starts from the last point of the one before.
    // After (15, 10), mode 2 turns (1, 1) into (16, 11). From (20, 40), mode 3 turns (2, 0) into
    // (22, 40) and then adds (0, 5) to that, giving (22, 45).
    const RelCase steps[] = {
        {10, 10, 5, 0, 1, {10, 10}, {15, 10}, 15, 10},   // second relative to the first
        {1, 1, 30, 30, 2, {16, 11}, {30, 30}, 30, 30},   // first relative to the last point
        {-10, 0, 20, 40, 5, {20, 30}, {20, 40}, 20, 40},  // 5 as 2
        {2, 0, 0, 5, 3, {22, 40}, {22, 45}, 22, 45},     // first from last, second from first
        {1, 1, 9, 9, 0, {1, 1}, {9, 9}, 9, 9},
        {3, 4, 7, 8, 4, {3, 4}, {7, 8}, 7, 8},           // other values: absolute
    };
    for (const RelCase& s : steps) {
        SCOPED_TRACE(::testing::Message() << "mode " << s.mode);
        fill_page(0, 0);
        line(s.x1, s.y1, s.x2, s.y2, 1, 0xFFFF, 0, s.mode);
        const PixelSet got = written_set();
        EXPECT_TRUE(got.count(s.from));
        EXPECT_TRUE(got.count(s.to));
        EXPECT_EQ(current_context->last_x, s.last_x);
        EXPECT_EQ(current_context->last_y, s.last_y);
    }
    // The last point is kept in window units when the mapping is on.
    screen_set_window(-1, 1, 1, -1, 0);
    line(0, 0, 0.25f, -0.5f);
    EXPECT_EQ(current_context->last_x, 0.25f);
    EXPECT_EQ(current_context->last_y, -0.5f);
}

TEST_F(LineTest, BoxesFilledAndOutlinedAndClipped) {
    struct BoxCase {
        const char* what;
        float x1, y1, x2, y2;
        int32_t kind;
        size_t count;
        std::vector<Pixel> in, out;
    };
    // Both corners belong to the box, so 10..20 by 10..15 fills 11 * 6 = 66 pixels and its outline
    // has 2 * 11 + 2 * 4 = 30. Clipping does not draw new edges: the outline from -5 to 5 loses
    // its top and left sides and keeps 6 + 6 - 1 = 11 pixels.
    const BoxCase cases[] = {
        {"filled", 10, 10, 20, 15, 2, 66, {{10, 10}, {20, 15}, {15, 12}}, {{9, 10}, {21, 15}, {15, 16}}},
        {"filled, corners swapped", 20, 15, 10, 10, 2, 66, {{10, 10}, {20, 15}}, {{9, 9}}},
        {"outline", 10, 10, 20, 15, 1, 30, {{10, 10}, {20, 10}, {20, 15}, {10, 15}, {15, 10}}, {{15, 12}}},
        {"outline, other kind", 20, 15, 10, 10, 7, 30, {{10, 12}, {20, 12}}, {{11, 11}}},
        {"filled, clipped", -5, -5, 5, 5, 2, 36, {{0, 0}, {5, 5}}, {{6, 0}}},
        {"outline, clipped", -5, -5, 5, 5, 1, 11, {{5, 0}, {0, 5}, {5, 5}}, {{0, 0}, {4, 4}}},
        {"filled, everything", -1e9f, -1e9f, 1e9f, 1e9f, 2, 640 * 480, {{0, 0}, {639, 479}}, {}},
        {"filled, outside", 700, 10, 800, 20, 2, 0, {}, {}},
        {"filled, NaN corner", NaN, 10, 20, 20, 2, 21 * 11, {{0, 10}, {20, 20}}, {{21, 10}}},  // NaN is far left
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        fill_page(0, 0);
        line(c.x1, c.y1, c.x2, c.y2, 9, 0xFFFF, c.kind);
        EXPECT_EQ(written(0).size(), c.count);
        for (const Pixel& p : c.in) EXPECT_EQ(pixel(0, p.first, p.second), 9) << p.first << "," << p.second;
        for (const Pixel& p : c.out) EXPECT_EQ(pixel(0, p.first, p.second), 0) << p.first << "," << p.second;
        EXPECT_EQ(current_context->last_x, c.x2) << "the last point is the second corner";
    }
    // On an inner view the box is cut to the view.
    set_view(100, 50, 200, 100);
    fill_page(0, 0);
    line(-5, -5, 5, 5, 9, 0xFFFF, 2);
    EXPECT_EQ(written_set().size(), 36u);
    EXPECT_EQ(strays(), 0);
    // Marks: the box's clipped rows on the shown page.
    clear_marks();
    line(0, 10, 20, 30, 9, 0xFFFF, 2);
    // Rows 10 to 30 of the view become page rows 60 to 80, because the view starts at row 50.
    // Marks are kept in page rows.
    EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{60, 80}}));
}

TEST_F(LineTest, ColourIsMaskedOrTakenFromTheForeground) {
    struct ColourCase {
        uint32_t colour;
        uint8_t stored;
    };
    // Only the low 8 bits are stored, so 300 becomes 300 - 256 = 44. COLOR_CURRENT has to be
    // recognised before the masking; it gives the foreground colour, 15 after an open, and not its
    // own low byte.
    const ColourCase cases[] = {{300, 44}, {0x1FF, 0xFF}, {COLOR_CURRENT, 15}, {0xFEFF00FE, 0xFE}, {7, 7}};
    for (const ColourCase& c : cases) {
        line(0, 0, 5, 0, c.colour);
        EXPECT_EQ(pixel(0, 3, 0), c.stored) << c.colour;
    }
    screen_set_color(10, -1);
    line(0, 1, 5, 3, COLOR_CURRENT);
    EXPECT_EQ(pixel(0, 0, 1), 10);
    EXPECT_EQ(pixel(0, 5, 3), 10);
}

TEST_F(LineTest, WiderDepthsStoreWholePixels) {
    struct WideCase {
        int32_t depth;
        uint32_t colour, stored;
    };
    const WideCase cases[] = {{32, 0x12345678u, 0x12345678u}, {32, COLOR_CURRENT, 0xFFFFFFFFu},
                              {16, 0x12345u, 0x2345u},        {16, COLOR_CURRENT, 0xFFFFu}};
    for (const WideCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "depth " << c.depth << " colour " << c.colour);
        ASSERT_EQ(screen_open(18, c.depth, 1, SCREEN_NO_WINDOW, 0), 0);
        const int bpp = c.depth / 8;
        auto at = [bpp](int x, int y) {
            uint32_t v = 0;
            // Copies only the bytes of one pixel into a zeroed 32-bit value, so 16-bit pixels
            // compare with the upper half clear on a little-endian machine. memcpy also avoids
            // reading through a pointer of another type.
            std::memcpy(&v, current_context->pages[0] + y * 640 * bpp + x * bpp, bpp);
            return v;
        };
        line(2, 0, 5, 0, c.colour);         // run
        line(7, 3, 7, 1, c.colour);         // column
        line(10, 10, 13, 12, c.colour);     // Bresenham
        line(0, 20, 3, 22, c.colour, 0xFFFF, 2);
        EXPECT_EQ(at(1, 0), 0u);
        EXPECT_EQ(at(2, 0), c.stored);
        EXPECT_EQ(at(5, 0), c.stored);
        EXPECT_EQ(at(6, 0), 0u);
        EXPECT_EQ(at(7, 2), c.stored);
        EXPECT_EQ(at(13, 12), c.stored);
        EXPECT_EQ(at(12, 11), c.stored);
        EXPECT_EQ(at(3, 22), c.stored);
        EXPECT_EQ(at(4, 22), 0u);
        EXPECT_EQ(at(639, 479), 0u);
        std::memset(current_context->pages[0], 0, 640 * 480 * bpp);
        // Long lines in every direction: exactly the pixels of the walk, whole pixels each.
        const int ends[][4] = {{20, 30, 620, 257}, {600, 470, 33, 40}, {5, 470, 90, 3}, {639, 0, 0, 479}};
        for (const auto& e : ends) {
            const std::vector<Pixel> want = reference_line(e[0], e[1], e[2], e[3], 0xFFFF);
            line(static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2]),
                 static_cast<float>(e[3]), c.colour);
            for (const Pixel& p : want) {
                ASSERT_EQ(at(p.first, p.second), c.stored) << p.first << "," << p.second;
                std::memset(current_context->pages[0] + p.second * 640 * bpp + p.first * bpp, 0, bpp);
            }
        }
        // Each expected pixel was zeroed as it was checked, so a byte that is still set means a
        // write beside the walk or one wider than a pixel.
        for (int i = 0; i < 640 * 480; ++i) ASSERT_EQ(at(i % 640, i / 640), 0u) << "pixel " << i;
    }
}

TEST_F(LineTest, AnImageHandleDrawsNothing) {
    // Handle 5 names no image here, so the target stays null and the image flag stays off. Drawing
    // to it must be dropped, neither falling back to the work page nor changing the target for the
    // later call with handle 0.
    set_target(5);
    EXPECT_EQ(current_context->target, nullptr);
    EXPECT_FALSE(current_context->has(ctx_flag::target_is_image));
    screen_line(5, 0, 0, 100, 100, 1, 0, 0xFFFF, 0);
    screen_line(5, 0, 0, 100, 100, 1, 2, 0xFFFF, 0);
    EXPECT_TRUE(written(0).empty());
    EXPECT_TRUE(written(1).empty());
    line(0, 0, 1, 0);
    EXPECT_EQ(written(0).size(), 2u) << "the work page is still the target";
}

// --- any input at all ---

TEST_F(LineTest, NonFiniteAndHugeCoordinatesStayInsideTheView) {
    const float values[] = {NaN, INF, -INF, FMAX, -FMAX, 1e30f, -1e30f, 3e9f, -3e9f, 2147483520.0f,
                            -2147483648.0f, 1e6f, -1e6f, 0, 50, 150, 320, 639.5f, -0.5f};
    // The view keeps a margin on all four sides, columns 37 to 337 and rows 23 to 199, so that a
    // write past any edge still falls on the page, where strays() can count it.
    set_view(37, 23, 301, 177);
    for (int mapping = 0; mapping < 3; ++mapping) {
        if (mapping == 0) screen_set_window(0, 0, 0, 0, 0);
        if (mapping == 1) screen_set_window(-1, 1, 1, -1, 0);
        // A tiny x span with a huge y span drives the scaling to its limits: 1e30 on the x axis
        // maps to about 1.5e62 pixels, more than a float can hold.
        if (mapping == 2) screen_set_window(-1e-30f, 1e30f, 1e-30f, -1e30f, 1);
        for (float a : values)
            for (float b : values)
                for (int kind : {0, 1, 2}) {
                    screen_line(0, a, b, b, a, 1, kind, 0xFFFF, 0);
                    screen_line(0, a, 5, 60, b, 1, kind, 0xFFFF, 0);
                    screen_line(0, 10, a, b, 40, 1, kind, 0xF0F0, 0);
                }
        EXPECT_EQ(strays(), 0) << "mapping " << mapping;
    }
    // Without this check the test would also pass if every line were refused.
    EXPECT_GT(written(0).size(), 0u);
    // The last point keeps the caller's values, NaN included.
    screen_line(0, 1, 2, NaN, INF, 1, 0, 0xFFFF, 0);
    EXPECT_TRUE(std::isnan(current_context->last_x));
    EXPECT_EQ(current_context->last_y, INF);
}

TEST_F(LineTest, RandomLinesStayInsideAndCrossingLinesAreNotLost) {
    set_view(37, 23, 301, 177);
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> near(-3000.0f, 3000.0f), wide(-1e12f, 1e12f);
    std::uniform_int_distribution<int> pick(0, 9);
    for (int i = 0; i < 20000; ++i) {
        auto coord = [&] { return pick(rng) < 7 ? near(rng) : wide(rng); };
        // C++ leaves the order in which these arguments are evaluated open, so another compiler
        // may draw other lines from the same seed. The check holds for any coordinates and does
        // not depend on the order.
        screen_line(0, coord(), coord(), coord(), coord(), 1, pick(rng) < 8 ? 0 : 1, 0xFFFF, 0);
        // Counting strays reads both pages completely, so it is done once in 2000 lines. Nothing
        // clears the page in this loop, so a stray pixel stays until the next count.
        if (i % 2000 == 1999) {
            ASSERT_EQ(strays(), 0) << "after line " << i;
        }
    }
    // A line whose middle lies well inside the view must show near that middle.
    std::uniform_real_distribution<double> mid_x(3, 297), mid_y(3, 173), half(-5000, 5000);
    for (int i = 0; i < 3000; ++i) {
        const double mx = mid_x(rng), my = mid_y(rng), hx = half(rng), hy = half(rng);
        clear_view_area();
        line(static_cast<float>(mx - hx), static_cast<float>(my - hy), static_cast<float>(mx + hx),
             static_cast<float>(my + hy));
        const int cx = static_cast<int>(std::lround(mx)) + 37, cy = static_cast<int>(std::lround(my)) + 23;
        int near_middle = 0;
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x) near_middle += pixel(0, x, y) != 0;
        ASSERT_GT(near_middle, 0) << "line through (" << mx << ", " << my << ") half (" << hx << ", " << hy << ")";
    }
}

}  // namespace
