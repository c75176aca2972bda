// Arcs, pies and filled sectors against a reference that measures each pixel's angle with atan2:
// the outline pixels whose angle in the ellipse's parameter lies in the sweep, the radii to the
// outline pixels nearest the ideal end points, and the sector's inside; wrapping angles, whole
// and empty sweeps, every pixel size, the view, and kinds or angles that draw nothing.
#include <cmath>
#include <deque>
#include <limits>
#include <numbers>
#include <random>

#include "draw_fixture.h"
#include "pscreen/draw.h"
#include "screen/arc_sweep.h"

namespace {

using namespace draw_test;
using screen_test::rec;
using pscreen::ArcSweep;

// The angle of offset (ox, oy) (page y down) in the ellipse's parameter, degrees in [0, 360).
double parameter_angle(int64_t ox, int64_t oy, int64_t rx, int64_t ry) {
    const long double sx = ry > 0 ? ry : 1, sy = rx > 0 ? rx : 1;
    long double a = std::atan2(-static_cast<long double>(oy) * sy, static_cast<long double>(ox) * sx) * 180 /
                    std::numbers::pi_v<long double>;
    if (a < 0) a += 360;
    return static_cast<double>(a);
}

// Whether the angle lies in the sweep from start counterclockwise to end; boundaries included.
bool in_sweep(double angle, double start, double end) {
    if (std::fabs(end - start) >= 360) return true;
    const double width = std::fmod(std::fmod(end - start, 360) + 360, 360);
    const double from_start = std::fmod(std::fmod(angle - start, 360) + 360, 360);
    constexpr double SLACK = 1e-6;
    return from_start <= width + SLACK || from_start >= 360 - SLACK;
}

struct Reference {
    PixelSet arc, sector;
    Pixel ends[2];
};

Reference reference_arc(int64_t cx, int64_t cy, int64_t rx, int64_t ry, double start, double end) {
    Reference r;
    const PixelSet outline = reference_ellipse(cx, cy, rx, ry);
    const double angles[2] = {start * std::numbers::pi / 180, end * std::numbers::pi / 180};
    double best[2] = {1e300, 1e300};
    for (const Pixel& p : outline) {
        const int64_t ox = p.first - cx, oy = p.second - cy;
        // The centre, on the outline of a flat ellipse, has every direction.
        if ((ox != 0 || oy != 0) && !in_sweep(parameter_angle(ox, oy, rx, ry), start, end)) continue;
        r.arc.insert(p);
        // The nearest pixel to the ideal end point; a tie goes to the upper, then the left one.
        for (int i = 0; i < 2; ++i) {
            const double dx = ox - rx * std::cos(angles[i]), dy = oy + ry * std::sin(angles[i]);
            const double d = dx * dx + dy * dy;
            const Pixel& e = r.ends[i];
            if (d < best[i] || (d == best[i] && (p.second < e.second || (p.second == e.second && p.first < e.first)))) {
                best[i] = d;
                r.ends[i] = p;
            }
        }
    }
    for (const Pixel& p : rows_filled(outline))
        if (p == Pixel{cx, cy} || in_sweep(parameter_angle(p.first - cx, p.second - cy, rx, ry), start, end))
            r.sector.insert(p);
    return r;
}

PixelSet united(PixelSet a, const PixelSet& b) {
    a.insert(b.begin(), b.end());
    return a;
}

struct ArcCase {
    int64_t rx, ry;
    float start, end;
};

const ArcCase ARCS[] = {
    {30, 20, 0, 90},    {30, 20, 90, 180},   {30, 20, 45, 135},  {30, 20, 300, 60},  {20, 30, -60, 60},
    {25, 25, 10, 350},  {25, 25, 450, 540},  {25, 25, 0, 360},   {25, 25, 30, -330}, {25, 25, 0, 0},
    {25, 25, 200, 200}, {40, 10, 170, 370},  {10, 40, 225, 315}, {35, 35, 359, 1},   {5, 3, 0, 180},
    {0, 12, 45, 300},   {12, 0, 0, 90},      {1, 1, 91, 269},    {33, 27, 123.4f, 256.7f},
};

class ArcTest : public DrawTest {
protected:
    void clear_page() {
        std::memset(current_context->pages[0], 0,
                    static_cast<size_t>(current_context->pitch) * static_cast<size_t>(current_context->height));
    }
};

TEST_F(ArcTest, ArcPixelsAreTheOutlinePixelsInTheSweep) {
    for (const int32_t depth : DEPTHS) {
        open_depth(depth);
        for (const ArcCase& c : ARCS) {
            clear_page();
            screen_arc(80, 60, static_cast<float>(c.rx), static_cast<float>(c.ry), c.start, c.end, colour_for(depth),
                       PSCREEN_ARC);
            EXPECT_EQ(painted(), reference_arc(80, 60, c.rx, c.ry, c.start, c.end).arc)
                << "depth " << depth << " radii " << c.rx << "," << c.ry << " from " << c.start << " to " << c.end;
            EXPECT_EQ(with_value(colour_for(depth)), painted());
        }
    }
}

TEST_F(ArcTest, PieAddsTheRadiiToTheOutlinePixelsNearestTheEnds) {
    for (const int32_t depth : DEPTHS) {
        open_depth(depth);
        for (const ArcCase& c : ARCS) {
            const Reference r = reference_arc(80, 60, c.rx, c.ry, c.start, c.end);
            if (r.arc.empty()) continue;  // no outline pixel to aim at
            clear_page();
            screen_arc(80, 60, static_cast<float>(c.rx), static_cast<float>(c.ry), c.start, c.end, colour_for(depth),
                       PSCREEN_PIE);
            PixelSet want = r.arc;
            for (const Pixel& e : r.ends) want = united(want, reference_line(80, 60, e.first, e.second));
            EXPECT_EQ(painted(), want) << "depth " << depth << " radii " << c.rx << "," << c.ry << " from "
                                       << c.start << " to " << c.end;
        }
    }
}

TEST_F(ArcTest, FilledPieIsTheSectorWithItsOutline) {
    for (const int32_t depth : DEPTHS) {
        open_depth(depth);
        for (const ArcCase& c : ARCS) {
            const Reference r = reference_arc(80, 60, c.rx, c.ry, c.start, c.end);
            if (r.arc.empty()) continue;
            clear_page();
            screen_arc(80, 60, static_cast<float>(c.rx), static_cast<float>(c.ry), c.start, c.end, colour_for(depth),
                       PSCREEN_PIE_FILLED);
            PixelSet want = united(r.sector, r.arc);
            for (const Pixel& e : r.ends) want = united(want, reference_line(80, 60, e.first, e.second));
            EXPECT_EQ(painted(), want) << "depth " << depth << " radii " << c.rx << "," << c.ry << " from "
                                       << c.start << " to " << c.end;
        }
    }
}

// A pie's outline holds a fill: filling from inside the sector stays inside the ellipse and off
// the other side of the centre.
TEST_F(ArcTest, PieOutlineHoldsAFloodFill) {
    open_depth(8);
    const float sweeps[][2] = {{20, 110}, {100, 260}, {300, 30}, {0, 300}};
    for (const auto& s : sweeps) {
        clear_page();
        screen_arc(80, 60, 50, 40, s[0], s[1], 1, PSCREEN_PIE);
        const double width = std::fmod(std::fmod(s[1] - s[0], 360.0) + 360.0, 360.0);
        const double mid = (s[0] + width / 2) * std::numbers::pi / 180, away = mid + std::numbers::pi;
        screen_flood_fill(static_cast<float>(80 + 20 * std::cos(mid)), static_cast<float>(60 - 16 * std::sin(mid)), 2, 1);
        const PixelSet got = with_value(2), ellipse = rows_filled(reference_ellipse(80, 60, 50, 40));
        EXPECT_GT(got.size(), 100u);
        for (const Pixel& p : got) ASSERT_TRUE(ellipse.count(p)) << "the fill leaked at " << p.first << "," << p.second;
        EXPECT_EQ(value(std::lround(80 + 20 * std::cos(away)), std::lround(60 - 16 * std::sin(away))), 0u)
            << "the fill crossed a radius of the sweep " << s[0] << " to " << s[1];
    }
}

TEST_F(ArcTest, ClippedToTheViewAndThePage) {
    open_depth(16);
    set_view(20, 10, 100, 90);
    // View-relative centre (10, 40): page pixel (30, 50); the sector reaches past the view's left.
    screen_arc(10, 40, 45, 30, 90, 270, 7, PSCREEN_ARC);
    EXPECT_EQ(painted(), in_view(reference_arc(30, 50, 45, 30, 90, 270).arc));
    std::memset(current_context->pages[0], 0, static_cast<size_t>(current_context->pitch) * 120);
    set_view(0, 0, 160, 120);
    screen_arc(159, 119, 30, 30, 90, 180, 7, PSCREEN_PIE_FILLED);
    const Reference r = reference_arc(159, 119, 30, 30, 90, 180);
    PixelSet want = united(r.sector, r.arc);
    for (const Pixel& e : r.ends) want = united(want, reference_line(159, 119, e.first, e.second));
    EXPECT_EQ(painted(), clipped_to_page(want));
}

// Only the view is walked: a filled quarter of the largest radius is the page's quarter beside
// the centre, axes included, and takes no longer than the page's area.
TEST_F(ArcTest, FilledPieOfTheLargestRadiusCoversItsQuarterOfThePage) {
    open_depth(8);
    screen_arc(80, 60, 262144, 262144, 0, 90, 1, PSCREEN_PIE_FILLED);
    PixelSet want;
    for (int64_t y = 0; y <= 60; ++y)
        for (int64_t x = 80; x < current_context->width; ++x) want.insert({x, y});
    EXPECT_EQ(painted(), want);
}

// A filled pie looks at each row only where the sweep's answer may change and skips the rows it
// cannot reach: on random ellipses and sweeps, boundaries a hair from the axes among them, it is
// still exactly every pixel of the ellipse whose direction the sweep takes in, pixel by pixel.
TEST_F(ArcTest, FilledPieIsEveryPixelWhoseDirectionIsInTheSweep) {
    open_depth(8, 640, 480, 1);
    std::mt19937 rng(35);
    const double hairs[] = {0, 1e-7, 90 - 1e-7, 90, 180 + 1e-6, 270, 359.99999, 45, 1e-3};
    for (int round = 0; round < 80; ++round) {
        const int64_t rx = static_cast<int64_t>(rng() % (round < 70 ? 90 : 230)), ry = static_cast<int64_t>(rng() % 230);
        double start = static_cast<double>(rng() % 36000) / 100, end = static_cast<double>(rng() % 72000) / 100 - 360;
        if (round % 3 == 0) start = hairs[rng() % std::size(hairs)];
        if (round % 4 == 0) end = start + hairs[rng() % std::size(hairs)];
        ArcSweep sweep;
        ASSERT_TRUE(make_arc_sweep(static_cast<float>(start), static_cast<float>(end), sweep));
        clear_page();
        screen_arc(320, 240, static_cast<float>(rx), static_cast<float>(ry), static_cast<float>(start),
                   static_cast<float>(end), 1, PSCREEN_PIE_FILLED);
        const double sx = static_cast<double>(ry > 0 ? ry : 1), sy = static_cast<double>(rx > 0 ? rx : 1);
        const auto in = [&](const Pixel& p) {
            const int64_t ox = p.first - 320, oy = p.second - 240;
            return sweep_contains(sweep, static_cast<double>(ox) * sx, -static_cast<double>(oy) * sy);
        };
        // The sector, and the radii to the outline pixels in the sweep nearest the ideal ends.
        const PixelSet outline = reference_ellipse(320, 240, rx, ry);
        PixelSet want;
        for (const Pixel& p : rows_filled(outline))
            if (in(p)) want.insert(p);
        for (const double* d : {sweep.ds, sweep.de}) {
            const double ix = static_cast<double>(rx) * d[0], iy = -static_cast<double>(ry) * d[1];
            double best = std::numeric_limits<double>::infinity();
            Pixel end{320 + std::llround(ix), 240 + std::llround(iy)};
            for (const Pixel& p : outline) {  // by column, then row: a tie goes to the upper, then the left
                const double dx = static_cast<double>(p.first - 320) - ix, dy = static_cast<double>(p.second - 240) - iy;
                const double dd = dx * dx + dy * dy;
                if (in(p) && (dd < best || (dd == best && p.second < end.second))) {
                    best = dd;
                    end = p;
                }
            }
            want = united(want, reference_line(320, 240, end.first, end.second));
        }
        ASSERT_EQ(painted(), want) << "radii " << rx << "," << ry << " from " << start << " to " << end;
    }
}

TEST_F(ArcTest, OtherKindsAndAnglesThatAreNoNumberDrawNothing) {
    open_depth(8);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const int32_t kind : {-1, 3, 100}) screen_arc(80, 60, 20, 20, 0, 90, 1, kind);
    screen_arc(80, 60, 20, 20, nan, 90, 1, PSCREEN_PIE);
    screen_arc(80, 60, 20, 20, 0, inf, 1, PSCREEN_PIE_FILLED);
    screen_arc(80, 60, 20, 20, -inf, inf, 1, PSCREEN_ARC);
    screen_arc(nan, 60, 20, 20, 0, 90, 1, PSCREEN_ARC);
    EXPECT_TRUE(painted().empty());
    // Large angles still wrap.
    screen_arc(80, 60, 20, 20, 3.6e6f + 90, 3.6e6f + 180, 1, PSCREEN_ARC);
    EXPECT_EQ(painted(), reference_arc(80, 60, 20, 20, 90, 180).arc);
}

}  // namespace
