// Ellipses and circles: the exact pixels against the plain midpoint reference on every pixel size,
// at the page's edges, in a view and in window coordinates; the shape's own properties over a grid
// of radii; colours, marks, the lock, and values that must draw nothing.
#include <cmath>
#include <deque>
#include <limits>

#include "draw_fixture.h"
#include "pscreen/draw.h"
#include "screen/ellipse_walk.h"

using namespace pscreen;

namespace {

using namespace draw_test;
using screen_test::rec;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

struct EllipseCase {
    int64_t cx, cy, rx, ry;
};

// Centres inside, on each edge and corner and off the 160 x 120 page; round, flat, tall and
// degenerate radii.
const EllipseCase ELLIPSES[] = {
    {80, 60, 30, 20},  {80, 60, 20, 30},  {80, 60, 1, 1},   {80, 60, 0, 0},   {80, 60, 0, 7},
    {80, 60, 7, 0},    {80, 60, 40, 1},   {80, 60, 1, 40},  {80, 60, 2, 3},   {80, 60, 57, 57},
    {0, 0, 25, 18},    {159, 119, 25, 18}, {0, 119, 12, 30}, {159, 0, 30, 12}, {80, -5, 20, 10},
    {-10, 60, 15, 15}, {170, 60, 15, 15}, {80, 125, 10, 8}, {80, 60, 200, 150}, {80, 60, 100, 50},
};

class EllipseTest : public DrawTest {};

TEST_F(EllipseTest, OutlineIsTheMidpointReferenceOnEveryPixelSize) {
    for (const int32_t depth : DEPTHS) {
        open_depth(depth);
        for (const EllipseCase& c : ELLIPSES) {
            std::memset(current_context->pages[0], 0, static_cast<size_t>(current_context->pitch) * 120);
            screen_ellipse(static_cast<float>(c.cx), static_cast<float>(c.cy), static_cast<float>(c.rx),
                           static_cast<float>(c.ry), colour_for(depth), 0);
            EXPECT_EQ(painted(), clipped_to_page(reference_ellipse(c.cx, c.cy, c.rx, c.ry)))
                << "depth " << depth << " at " << c.cx << "," << c.cy << " radii " << c.rx << "," << c.ry;
            EXPECT_EQ(with_value(colour_for(depth)), painted());
            EXPECT_TRUE(painted(1).empty());
        }
    }
}

TEST_F(EllipseTest, FilledTakesEveryRowFromItsOutlineToItsOutline) {
    for (const int32_t depth : DEPTHS) {
        open_depth(depth);
        for (const EllipseCase& c : ELLIPSES) {
            std::memset(current_context->pages[0], 0, static_cast<size_t>(current_context->pitch) * 120);
            screen_ellipse(static_cast<float>(c.cx), static_cast<float>(c.cy), static_cast<float>(c.rx),
                           static_cast<float>(c.ry), colour_for(depth), 1);
            const PixelSet want = clipped_to_page(rows_filled(reference_ellipse(c.cx, c.cy, c.rx, c.ry)));
            EXPECT_EQ(with_value(colour_for(depth)), want)
                << "depth " << depth << " at " << c.cx << "," << c.cy << " radii " << c.rx << "," << c.ry;
            EXPECT_EQ(painted(), want);
        }
    }
}

// The ideal curve sampled a hundredth of a pixel apart, the samples filed by the pixel cell they
// fall in, so that a pixel's distance to the curve looks at the cells around it only.
class IdealCurve {
public:
    IdealCurve(int64_t rx, int64_t ry) {
        const int samples = static_cast<int>(100 * 2 * 3.15 * static_cast<double>(std::max(rx, ry))) + 8;
        for (int i = 0; i < samples; ++i) {
            const double t = 2 * 3.141592653589793 * i / samples, x = rx * std::cos(t), y = ry * std::sin(t);
            cells_[{std::llround(x), std::llround(y)}].emplace_back(x, y);
        }
    }
    // Whether pixel (x, y), relative to the centre, lies within one pixel of the curve.
    bool near(int64_t x, int64_t y) const {
        for (int64_t cy = y - 2; cy <= y + 2; ++cy)
            for (int64_t cx = x - 2; cx <= x + 2; ++cx) {
                const auto it = cells_.find({cx, cy});
                if (it == cells_.end()) continue;
                for (const auto& [sx, sy] : it->second) {
                    const double dx = sx - static_cast<double>(x), dy = sy - static_cast<double>(y);
                    if (dx * dx + dy * dy <= 1.0 + 1e-3) return true;
                }
            }
        return false;
    }

private:
    std::map<Pixel, std::vector<std::pair<double, double>>> cells_;
};

// The outline's promises, checked without the reference: symmetric about both centre lines, through
// the four extreme points, one 8-connected piece, every pixel within a pixel of the ideal curve,
// and closed: the pixels 4-connected to the centre stay inside the box of the radii.
TEST_F(EllipseTest, OutlineIsClosedSymmetricConnectedAndNearTheCurve) {
    open_depth(8, 201, 201, 1);
    std::vector<std::pair<int64_t, int64_t>> radii;
    for (int64_t rx = 0; rx <= 14; ++rx)
        for (int64_t ry = 0; ry <= 14; ++ry) radii.emplace_back(rx, ry);
    for (auto r : std::vector<std::pair<int64_t, int64_t>>{{100, 3}, {3, 100}, {99, 70}, {100, 100}, {61, 17}})
        radii.push_back(r);
    const int64_t c = 100;
    for (const auto& [rx, ry] : radii) {
        std::memset(current_context->pages[0], 0, static_cast<size_t>(current_context->pitch) * 201);
        screen_ellipse(c, c, static_cast<float>(rx), static_cast<float>(ry), 1, 0);
        const PixelSet s = painted();
        const IdealCurve curve(rx, ry);
        const std::string name = std::to_string(rx) + "x" + std::to_string(ry);
        for (const Pixel& p : s) {
            const int64_t x = p.first - c, y = p.second - c;
            ASSERT_TRUE(s.count({c - x, c + y}) && s.count({c + x, c - y})) << name << " not symmetric at " << x << "," << y;
            ASSERT_TRUE(curve.near(x, y)) << name << " pixel " << x << "," << y << " is off the curve";
        }
        for (const Pixel& e : PixelSet{{c + rx, c}, {c - rx, c}, {c, c + ry}, {c, c - ry}})
            ASSERT_TRUE(s.count(e)) << name << " misses an extreme point";
        // One piece: a walk over 8-neighbours from one pixel reaches them all.
        PixelSet seen{*s.begin()};
        std::deque<Pixel> todo{*s.begin()};
        while (!todo.empty()) {
            const Pixel p = todo.front();
            todo.pop_front();
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dx = -1; dx <= 1; ++dx) {
                    const Pixel n{p.first + dx, p.second + dy};
                    if (s.count(n) && seen.insert(n).second) todo.push_back(n);
                }
        }
        ASSERT_EQ(seen.size(), s.size()) << name << " is in pieces";
        if (rx < 2 || ry < 2) continue;
        // Closed: the fill's walk from the centre over 4-neighbours never leaves the box.
        PixelSet inside{{c, c}};
        std::deque<Pixel> open{{c, c}};
        while (!open.empty()) {
            const Pixel p = open.front();
            open.pop_front();
            ASSERT_TRUE(std::llabs(p.first - c) < rx && std::llabs(p.second - c) < ry) << name << " leaks";
            for (const Pixel& d : {Pixel{1, 0}, Pixel{-1, 0}, Pixel{0, 1}, Pixel{0, -1}}) {
                const Pixel n{p.first + d.first, p.second + d.second};
                if (!s.count(n) && inside.insert(n).second) open.push_back(n);
            }
        }
    }
}

TEST_F(EllipseTest, CircleHalvesTheVerticalRadiusWhereLinesAreShownTwice) {
    struct CircleCase {
        int32_t mode;
        float r;
        int64_t rx, ry;
    };
    // Modes 2 and 8 show each line twice; 13 and 12 once. 5 / 2 rounds half away to 3.
    const CircleCase cases[] = {{2, 20, 20, 10}, {8, 20, 20, 10}, {8, 5, 5, 3}, {13, 20, 20, 20}, {12, 7, 7, 7}};
    for (const CircleCase& c : cases) {
        ASSERT_EQ(screen_open(c.mode, 8, 1, SCREEN_NO_WINDOW, 0), 0);
        screen_circle(100, 90, c.r, 1, 0);
        EXPECT_EQ(painted(), reference_ellipse(100, 90, c.rx, c.ry)) << "mode " << c.mode << " r " << c.r;
    }
}

TEST_F(EllipseTest, WindowCoordinatesScaleTheCentreAndBothRadii) {
    for (const int32_t depth : DEPTHS) {
        open_depth(depth, 200, 160);
        // x and y up from 0 to 100 and 80 across the 200 x 160 view: two pixels a unit.
        screen_set_window(0, 0, 100, 80, 0);
        screen_ellipse(50, 40, 10, 5, colour_for(depth), 0);
        EXPECT_EQ(painted(), reference_ellipse(100, 160 - 1 - 80, 20, 10)) << "depth " << depth;
        std::memset(current_context->pages[0], 0, static_cast<size_t>(current_context->pitch) * 160);
        // Near the bottom-left corner of the window: clipped at the page's edges.
        screen_ellipse(2, 1, 8, -6, colour_for(depth), 1);
        EXPECT_EQ(painted(), clipped_to_page(rows_filled(reference_ellipse(4, 159 - 2, 16, 12))));
    }
}

TEST_F(EllipseTest, DrawsOnlyInsideTheView) {
    for (const int32_t depth : DEPTHS) {
        open_depth(depth);
        set_view(30, 20, 60, 50);
        for (const int filled : {0, 1}) {
            std::memset(current_context->pages[0], 0, static_cast<size_t>(current_context->pitch) * 120);
            // View-relative: the centre is page pixel (60, 45).
            screen_ellipse(30, 25, 40, 22, colour_for(depth), filled);
            PixelSet want = reference_ellipse(60, 45, 40, 22);
            if (filled) want = rows_filled(want);
            EXPECT_EQ(painted(), in_view(want)) << "depth " << depth << " filled " << filled;
        }
    }
}

TEST_F(EllipseTest, ColoursAreTakenAsLinesTakeThem) {
    ASSERT_EQ(screen_open(12, 8, 1, SCREEN_NO_WINDOW, 0), 0);  // depth 4
    screen_set_color(9, 0);
    screen_ellipse(100, 100, 10, 10, PSCREEN_COLOR_CURRENT, 1);
    EXPECT_EQ(value(100, 100), 9u);
    screen_ellipse(100, 100, 5, 5, 0x1Eu, 1);  // masked to the depth's four bits
    EXPECT_EQ(value(100, 100), 0xEu);
}

TEST_F(EllipseTest, ValuesThatAreNoShapeDrawNothing) {
    open_depth(8);
    const float R = static_cast<float>(ELLIPSE_MAX_RADIUS);
    const float cases[][4] = {{NaN, 60, 10, 10}, {80, NaN, 10, 10}, {80, 60, NaN, 10}, {80, 60, 10, NaN},
                              {INF, 60, 10, 10}, {80, 60, INF, 10},  {80, 60, 10, -INF}, {80, 60, R + 1, 10},
                              {3e9f, 60, 10, 10}, {80, 60, 1e30f, 1e30f}};
    const float circles[][3] = {{NaN, 60, 10}, {80, NaN, 10}, {80, 60, NaN}, {80, 60, -INF}, {80, 60, R + 1}, {3e9f, 60, 10}};
    for (const int filled : {0, 1}) {
        for (const auto& c : cases) screen_ellipse(c[0], c[1], c[2], c[3], 1, filled);
        for (const auto& c : circles) screen_circle(c[0], c[1], c[2], 1, filled);
    }
    EXPECT_TRUE(painted().empty());
    // The largest radius is drawn: its leftmost point lies on the page.
    screen_ellipse(R + 80, 60, R, R, 1, 0);
    EXPECT_EQ(value(80, 60), 1u);
    EXPECT_EQ(value(79, 60), 0u);
    // A one-unit window maps every length onto an infinite one.
    screen_set_window(5, 5, 5, 5, 0);
    screen_ellipse(5, 5, 1, 1, 2, 1);
    EXPECT_EQ(with_value(2).size(), 0u);
    screen_close();
    screen_ellipse(1, 1, 1, 1, 1, 1);  // no screen: nothing to draw on
}

TEST_F(EllipseTest, MarksTheRowsItDrawsOnTheShownPageOnlyUnderTheLock) {
    open_recorded(18, 2);
    clear_marks();
    screen_ellipse(100, 470, 30, 20, 3, 0);  // rows 450 to 479, clipped at the bottom
    EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{450, 479}}));
    EXPECT_EQ(rec.locks, 1);
    EXPECT_EQ(rec.unlocks, 1);
    EXPECT_EQ(rec.marks_at_unlock, 30);
    EXPECT_FALSE(rec.locked);
    clear_marks();
    screen_set_pages(1, 0);
    screen_ellipse(100, 100, 30, 20, 3, 1);
    EXPECT_TRUE(marked_runs().empty());
    EXPECT_FALSE(painted(1).empty());
}

}  // namespace
