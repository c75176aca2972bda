// Thick lines against a per-pixel reference: a pixel is in when its centre lies nearer than half
// the width to the segment between the end pixels' centres (moved half a pixel right and down for
// an even width), decided here with exact integers per pixel; dashes from the style's runs; boxes
// as four such lines; ellipse and arc outlines widened row stretch by row stretch; every pixel
// written once; the view; bad widths.
#include <random>
#include <string>

#include "draw_fixture.h"
#include "pscreen/draw.h"
#include "pscreen/errors.h"

namespace {

using namespace draw_test;
using screen_test::rec;

// Whether pixel (px, py) lies in the thick segment from (ax, ay) to (bx, by) of width w.
bool reference_thick(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t w, int64_t px, int64_t py) {
    const int64_t s = w % 2 == 0 ? 1 : 0;
    // Doubled: centres at even numbers, the even-width ends one further right and down.
    const int64_t Ax = 2 * ax + s, Ay = 2 * ay + s, Bx = 2 * bx + s, By = 2 * by + s, Px = 2 * px, Py = 2 * py;
    const int64_t dx = Bx - Ax, dy = By - Ay, qx = Px - Ax, qy = Py - Ay;
    const int64_t along = qx * dx + qy * dy, length2 = dx * dx + dy * dy;
    int64_t d2_num, d2_den = 1;
    if (length2 == 0 || along <= 0) d2_num = qx * qx + qy * qy;
    else if (along >= length2) d2_num = (Px - Bx) * (Px - Bx) + (Py - By) * (Py - By);
    else d2_num = (qx * dy - qy * dx) * (qx * dy - qy * dx), d2_den = length2;
    return d2_num < w * w * d2_den;  // the doubled radius is w
}

PixelSet thick_set(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t w) {
    const GraphicsContext* ctx = current_context;
    PixelSet out;
    for (int64_t y = ctx->view_y; y < ctx->view_y + ctx->view_height; ++y)
        for (int64_t x = ctx->view_x; x < ctx->view_x + ctx->view_width; ++x)
            if (reference_thick(ax, ay, bx, by, w, x, y)) out.emplace(x, y);
    return out;
}

void unite(PixelSet& a, const PixelSet& b) { a.insert(b.begin(), b.end()); }

class ThickTest : public DrawTest {
protected:
    void TearDown() override {
        screen_set_line_width(1);
        screen_set_write_mode(PSCREEN_PUT_COPY);
        DrawTest::TearDown();
    }
    static void blank() {
        fill_page(current_context->work_page, 0);
        std::memset(current_context->pages[current_context->work_page], 0,
                    static_cast<size_t>(current_context->height) * current_context->pitch);
    }
    static void line(int64_t ax, int64_t ay, int64_t bx, int64_t by, uint32_t style = 0xFFFF, int32_t kind = 0) {
        screen_line(0, static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(bx), static_cast<float>(by),
                    1, kind, style, 0);
    }
};

TEST_F(ThickTest, RandomLinesAreExactlyThePixelsNearerThanHalfTheWidth) {
    std::mt19937 rng(4);
    open_depth(8, 90, 70);
    // Ends within the view widened by the width, so that no end is cut.
    std::uniform_int_distribution<int> xs(-2, 91), ys(-2, 71), width(2, 11);
    for (int round = 0; round < 300; ++round) {
        const int64_t ax = xs(rng), ay = ys(rng), bx = xs(rng), by = ys(rng);
        const int32_t w = width(rng);
        SCOPED_TRACE("round " + std::to_string(round) + " width " + std::to_string(w));
        blank();
        screen_set_line_width(w);
        line(ax, ay, bx, by);
        ASSERT_EQ(painted(), thick_set(ax, ay, bx, by, w));
    }
}

TEST_F(ThickTest, AHorizontalLineCoversWidthRowsAndAPointIsARoundDot) {
    open_depth(8, 60, 60);
    for (int32_t w = 2; w <= 9; ++w) {
        SCOPED_TRACE(w);
        blank();
        screen_set_line_width(w);
        line(10, 30, 40, 30);
        std::set<int64_t> rows, columns_at_30;
        for (const Pixel& p : painted()) {
            rows.insert(p.second);
            if (p.second == 30) columns_at_30.insert(p.first);
        }
        EXPECT_EQ(rows.size(), static_cast<size_t>(w));
        // Round ends reach half the width past each end on the line's own row.
        EXPECT_EQ(*columns_at_30.begin(), 10 - (w - 1) / 2);
        blank();
        line(30, 30, 30, 30);
        EXPECT_EQ(painted(), thick_set(30, 30, 30, 30, w));
    }
}

TEST_F(ThickTest, StylesMakeDashesAndBoxesAreFourThickSidesEachPixelOnce) {
    std::mt19937 rng(9);
    for (const int32_t depth : ALL_DEPTHS) {
        SCOPED_TRACE(depth);
        open_any_depth(depth);
        screen_set_line_width(5);
        // A dashed line: each run of set bits along the thin walk is one segment.
        blank();
        const uint32_t style = 0xF0C3;
        line(3, 4, 70, 40, style);
        const PixelSet thin = reference_line(3, 4, 70, 40);
        // The thin walk, in order from the first point.
        PixelSet want;
        {
            const int64_t dx = 67, dy = 36;
            int64_t x = 3, y = 4, e = 2 * dy - dx, first = -1, fx = 0, fy = 0, lx = 0, ly = 0;
            for (int64_t i = 0; i <= dx; ++i) {
                const bool on = (style >> (15 - i % 16)) & 1;
                if (on) {
                    if (first < 0) first = i, fx = x, fy = y;
                    lx = x, ly = y;
                }
                if ((!on || i == dx) && first >= 0) {
                    unite(want, thick_set(fx, fy, lx, ly, 5));
                    first = -1;
                }
                if (e >= 0) ++y, e -= 2 * dx;
                ++x, e += 2 * dy;
            }
        }
        EXPECT_EQ(painted(), want);
        EXPECT_EQ(thin.size(), 68u);
        // A box: the union of its four sides, and XOR writes each pixel once.
        PixelSet sides = thick_set(8, 6, 50, 6, 5);
        unite(sides, thick_set(50, 6, 50, 30, 5));
        unite(sides, thick_set(50, 30, 8, 30, 5));
        unite(sides, thick_set(8, 30, 8, 6, 5));
        blank();
        line(8, 6, 50, 30, 0xFFFF, PSCREEN_BOX);
        EXPECT_EQ(painted(), sides);
        random_values(rng);
        const std::vector<uint32_t> before = snapshot();
        screen_set_write_mode(PSCREEN_PUT_XOR);
        line(8, 6, 50, 30, 0xFFFF, PSCREEN_BOX);
        line(8, 6, 50, 30, 0xFFFF, PSCREEN_BOX);
        EXPECT_EQ(snapshot(), before);
        line(8, 6, 50, 30, 0xFFFF, PSCREEN_BOX);
        for (const Pixel& p : sides)
            ASSERT_NE(value(p.first, p.second), before[p.second * current_context->width + p.first]);
        screen_set_write_mode(PSCREEN_PUT_COPY);
        screen_close();
    }
}

// The thin outline's stretches of each row, each widened.
PixelSet widened_rows(const PixelSet& thin, int64_t w) {
    PixelSet out;
    std::map<int64_t, std::set<int64_t>> rows;
    for (const Pixel& p : thin) rows[p.second].insert(p.first);
    for (const auto& [y, xs] : rows) {
        int64_t start = *xs.begin(), last = start;
        for (auto x = std::next(xs.begin()); x != xs.end(); ++x) {
            if (*x == last + 1) {
                last = *x;
                continue;
            }
            unite(out, thick_set(start, y, last, y, w));
            start = last = *x;
        }
        unite(out, thick_set(start, y, last, y, w));
    }
    return out;
}

TEST_F(ThickTest, EllipseAndArcOutlinesWidenTheirThinRowStretches) {
    open_depth(8, 120, 100);
    for (const int32_t w : {2, 3, 6}) {
        SCOPED_TRACE(w);
        blank();
        screen_ellipse(60, 50, 30, 20, 1, 0);
        const PixelSet thin_ellipse = painted();
        blank();
        screen_arc(60, 50, 35, 25, 20, 200, 1, PSCREEN_ARC);
        const PixelSet thin_arc = painted();
        screen_set_line_width(w);
        blank();
        screen_ellipse(60, 50, 30, 20, 1, 0);
        EXPECT_EQ(painted(), widened_rows(thin_ellipse, w));
        blank();
        screen_arc(60, 50, 35, 25, 20, 200, 1, PSCREEN_ARC);
        EXPECT_EQ(painted(), widened_rows(thin_arc, w));
        // A filled ellipse is not an outline: the width leaves it alone.
        blank();
        screen_ellipse(60, 50, 30, 20, 1, 1);
        const PixelSet filled = painted();
        screen_set_line_width(1);
        blank();
        screen_ellipse(60, 50, 30, 20, 1, 1);
        EXPECT_EQ(painted(), filled);
    }
}

TEST_F(ThickTest, TheViewCutsThickLinesAndMarksAndLockAreAsEver) {
    open_recorded();
    screen_set_view(100, 100, 199, 199, -1, -1, 1);
    screen_set_line_width(9);
    clear_marks();
    forget_calls();
    line(90, 150, 250, 150);  // ends outside, within the width of the view
    EXPECT_EQ(rec.locks, 1);
    EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{146, 154}}));
    EXPECT_EQ(painted(), in_view(thick_set(90, 150, 250, 150, 9)));
    // Far ends: cut to the widened view first, never drawn outside the view.
    fill_page(0, 0);
    line(-2000000000, -1500000000, 2000000000, 1600000000);
    for (const Pixel& p : painted())
        ASSERT_TRUE(p.first >= 100 && p.first <= 199 && p.second >= 100 && p.second <= 199);
    for (const int32_t bad : {0, -1, 1025, INT32_MIN}) {
        screen_set_line_width(bad);
        EXPECT_EQ(pscreen_last_error(), 1);
        EXPECT_EQ(current_context->line_width, 9);
    }
    screen_set_line_width(1024);
    EXPECT_EQ(current_context->line_width, 1024);
    screen_reset_view();
    fill_page(0, 0);
    line(320, 240, 320, 240);  // a dot of radius 512 fills the page
    EXPECT_EQ(written(0).size(), 640u * 480u);
}

}  // namespace
