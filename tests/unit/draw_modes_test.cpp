// The view, the write modes and the fill patterns, each against a per-pixel reference written
// here: the page after a call must be the page before with exactly the shape's pixels changed by
// the mode's rule, at every depth, inside the view, with the pattern's phase taken from the page.
#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>

#include "draw_fixture.h"
#include "pscreen/draw.h"
#include "pscreen/errors.h"
#include "pscreen/mouse.h"
#include "pscreen/pixels.h"

namespace {

using namespace draw_test;
using screen_test::rec;

// Gives the value a pixel must have after one write. NOT ignores the old pixel and stores the
// inverted colour: with a mask of 0x0F, colour 5 becomes 0x0A. Copy is the default branch. The
// mask drops the bits that the depth does not store, which matters most for the inverted colour,
// since its high bits are set.
uint32_t mode_rule(int32_t mode, uint32_t page, uint32_t colour, uint32_t mask) {
    switch (mode) {
        case PSCREEN_PUT_XOR: return (page ^ colour) & mask;
        case PSCREEN_PUT_OR: return (page | colour) & mask;
        case PSCREEN_PUT_AND: return page & colour & mask;
        case PSCREEN_PUT_NOT: return ~colour & mask;
        default: return colour & mask;
    }
}

// The pattern's bit for page pixel (x, y): anchored to the page, bit 7 leftmost.
bool pattern_bit(const uint8_t (&rows)[8], int64_t x, int64_t y) { return (rows[y & 7] >> (7 - (x & 7))) & 1; }

// Each row is the one above turned right by one bit, and the last leads back to the first. A phase
// that is wrong by a single row or a single column therefore gives different pixels.
constexpr uint8_t CHECKS[8] = {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1};

// The tests compare in two steps. shape_of finds out once which pixels a call touches, and
// expect_page then checks that a later call changed exactly those and by the right rule. The shape
// comes from the library itself, so these tests check modes, views and patterns, not whether an
// ellipse is round.
class ModesTest : public DrawTest {
protected:
    // Goes back to copy mode whatever the test left behind: one test ends in XOR on purpose, and a
    // failed ASSERT leaves a test in the middle.
    void TearDown() override {
        screen_set_write_mode(PSCREEN_PUT_COPY);
        DrawTest::TearDown();
    }
    // The pixels a drawing call writes, found by drawing it in copy mode on a page of zeros in a
    // colour that no zero pixel can take for it.
    static PixelSet shape_of(const std::function<void(uint32_t)>& draw) {
        // Fill patterns must be off when this is called: pattern pixels that are transparent or 0
        // would be missing from the set. The current view does apply, which the view test relies
        // on. The page is left painted, so callers set its pixels anew before they compare.
        fill_page(0, 0);
        const GraphicsContext* ctx = current_context;
        std::memset(ctx->pages[ctx->work_page], 0, static_cast<size_t>(ctx->height) * ctx->pitch);
        screen_set_write_mode(PSCREEN_PUT_COPY);
        draw(1);
        return painted();
    }
    // Checks that the page is before with exactly the pixels of shape changed to want(x, y, old).
    static void expect_page(const std::vector<uint32_t>& before, const PixelSet& shape,
                            const std::function<uint32_t(int64_t, int64_t, uint32_t)>& want) {
        const GraphicsContext* ctx = current_context;
        // Only the first five wrong pixels are reported one by one, to keep a shape that is wrong
        // everywhere readable. The count goes on, and the final check states it.
        int wrong = 0;
        for (int64_t y = 0; y < ctx->height; ++y)
            for (int64_t x = 0; x < ctx->width; ++x) {
                // The snapshot holds width values per row without padding, so its index uses the
                // width and not the pitch.
                const uint32_t old = before[static_cast<size_t>(y * ctx->width + x)];
                const uint32_t expected = shape.count({x, y}) ? want(x, y, old) : old;
                if (value(x, y) != expected && ++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << value(x, y) << ", wanted " << expected;
            }
        EXPECT_EQ(wrong, 0);
    }
};

struct ShapeCase {
    const char* what;
    std::function<void(uint32_t)> draw;
};

// The thin box has both sides in column 7 and the flat ellipse has a horizontal radius of 0. In
// such shapes opposite edges fall on the same pixels, which is where a pixel is most easily
// written twice. The styled shapes leave gaps that must stay untouched.
std::vector<ShapeCase> shapes() {
    return {
        {"line", [](uint32_t c) { screen_line(0, 3, 4, 57, 31, c, PSCREEN_LINE, PSCREEN_STYLE_SOLID, 0); }},
        {"styled line", [](uint32_t c) { screen_line(0, 60, 2, 5, 40, c, PSCREEN_LINE, 0xF0F3, 0); }},
        {"box", [](uint32_t c) { screen_line(0, 5, 6, 40, 30, c, PSCREEN_BOX, PSCREEN_STYLE_SOLID, 0); }},
        {"styled box", [](uint32_t c) { screen_line(0, 45, 9, 12, 33, c, PSCREEN_BOX, 0xCCCC, 0); }},
        {"thin box", [](uint32_t c) { screen_line(0, 7, 6, 7, 30, c, PSCREEN_BOX, PSCREEN_STYLE_SOLID, 0); }},
        {"filled box", [](uint32_t c) { screen_line(0, 9, 8, 30, 20, c, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, 0); }},
        {"ellipse", [](uint32_t c) { screen_ellipse(30, 25, 20, 11, c, 0); }},
        {"flat ellipse", [](uint32_t c) { screen_ellipse(30, 25, 0, 11, c, 0); }},
        {"filled ellipse", [](uint32_t c) { screen_ellipse(30, 25, 13, 17, c, 1); }},
        {"arc", [](uint32_t c) { screen_arc(30, 25, 18, 12, 30, 250, c, PSCREEN_ARC); }},
        {"filled pie", [](uint32_t c) { screen_arc(30, 25, 18, 12, 30, 250, c, PSCREEN_PIE_FILLED); }},
        {"pie", [](uint32_t c) { screen_arc(30, 25, 18, 12, 300, 120, c, PSCREEN_PIE); }},
        {"pixel", [](uint32_t c) { screen_set_pixel(17, 19, c); }},
    };
}

TEST_F(ModesTest, EveryModeChangesExactlyTheShapesPixelsByItsRuleAtEveryDepth) {
    std::mt19937 rng(39);
    for (const int32_t depth : ALL_DEPTHS) {
        open_any_depth(depth);
        const uint32_t mask = current_context->color_mask;
        const uint32_t c = colour_for(depth) & mask;
        for (const ShapeCase& s : shapes()) {
            // Which pixels a shape covers does not depend on the mode, so the set is found once
            // and used for all five.
            const PixelSet shape = shape_of(s.draw);
            ASSERT_FALSE(shape.empty()) << s.what;
            for (const int32_t mode : {PSCREEN_PUT_COPY, PSCREEN_PUT_XOR, PSCREEN_PUT_OR, PSCREEN_PUT_AND,
                                       PSCREEN_PUT_NOT}) {
                SCOPED_TRACE(std::string(s.what) + ", depth " + std::to_string(depth) + ", mode " +
                             std::to_string(mode));
                // Random old pixels make the rules differ visibly. On a page of zeros, copy, XOR
                // and OR would all give the same result.
                random_values(rng);
                const std::vector<uint32_t> before = snapshot();
                screen_set_write_mode(mode);
                s.draw(c);
                // In XOR mode this also finds pixels written twice: they would be back at their
                // old value, where the rule wants old ^ c.
                expect_page(before, shape, [&](int64_t, int64_t, uint32_t old) { return mode_rule(mode, old, c, mask); });
                if (mode == PSCREEN_PUT_XOR) {
                    s.draw(c);  // each pixel was written once: a second shape restores the page
                    EXPECT_EQ(snapshot(), before);
                }
            }
        }
        screen_set_write_mode(PSCREEN_PUT_COPY);
        screen_close();
    }
}

TEST_F(ModesTest, OtherWriteModesAreRefusedAndChangeNothing) {
    open_depth(8);
    // Set to something other than copy, so that a refused mode that fell back to the default would
    // show.
    screen_set_write_mode(PSCREEN_PUT_XOR);
    // Transparent is a mode for putting blocks but not for drawing, so it is refused along with
    // the numbers out of range.
    for (const int32_t mode : {-1, int32_t{PSCREEN_PUT_TRANSPARENT}, 6, INT32_MIN, INT32_MAX}) {
        screen_set_write_mode(mode);
        EXPECT_EQ(pscreen_last_error(), 1);
        EXPECT_NE(std::string(pscreen_error_text()).find("write mode"), std::string::npos);
    }
    store(5, 5, 0x0F);
    // 0x0F ^ 0xF0 is 0xFF, while copy mode would leave 0xF0.
    screen_set_pixel(5, 5, 0xF0);
    EXPECT_EQ(value(5, 5), 0xFFu);  // still XOR
}

TEST_F(ModesTest, ViewClipsAndOffsetsEveryDrawingCallAndAbsoluteOnlyClips) {
    open_depth(8);
    struct Case {
        int32_t absolute;
        int64_t dx, dy;  // what a point is offset by
    };
    // In the relative view a point moves by the view's corner (6, 5). In the absolute one it stays
    // where it is.
    for (const Case& k : {Case{0, 6, 5}, Case{1, 0, 0}}) {
        SCOPED_TRACE(k.absolute);
        for (const ShapeCase& s : shapes()) {
            SCOPED_TRACE(s.what);
            // The round before left its view set, and the whole shape has to be drawn without one.
            screen_reset_view();
            const PixelSet whole = shape_of(s.draw);
            screen_set_view(6, 5, 49, 34, -1, -1, k.absolute);
            const PixelSet got = shape_of(s.draw);
            PixelSet want;
            const bool pixel_call = std::string(s.what) == "pixel";  // pixels are page pixels: clipped only
            // Builds the expected set from the unclipped shape by moving each pixel and dropping
            // those outside. The box's corner (5, 6) goes to (11, 11) in the relative view. In the
            // absolute one it stays and is dropped, as column 5 is left of the view.
            for (const Pixel& p : whole) {
                const Pixel q = pixel_call ? p : Pixel{p.first + k.dx, p.second + k.dy};
                if (q.first >= 6 && q.first <= 49 && q.second >= 5 && q.second <= 34) want.insert(q);
            }
            // Clipped lines start their style and their crossing anew at the view's edge.
            const std::set<std::string> exact = {"box",     "thin box",       "filled box", "ellipse",
                                                 "flat ellipse", "filled ellipse", "pixel"};
            if (exact.count(s.what)) {
                EXPECT_EQ(got, want);
            }
            // This and the next check hold for every shape, also those not compared pixel by
            // pixel: something is drawn, and nothing leaves the view.
            EXPECT_FALSE(got.empty());
            for (const Pixel& p : got) EXPECT_TRUE(p.first >= 6 && p.first <= 49 && p.second >= 5 && p.second <= 34);
        }
    }
}

TEST_F(ModesTest, ViewIsFilledFramedOutsideAndCutToThePage) {
    for (const int32_t depth : ALL_DEPTHS) {
        SCOPED_TRACE(depth);
        open_any_depth(depth);
        const GraphicsContext* ctx = current_context;
        const uint32_t mask = ctx->color_mask;
        struct Case {
            int32_t x1, y1, x2, y2;
        };
        // The first case gives its corners in reverse, and the other two stick out of the page at
        // the top left and at the bottom right.
        for (const Case& v : {Case{30, 20, 10, 5}, Case{-5, -7, 12, 9}, Case{ctx->width - 8, ctx->height - 3, 9999, 9999}}) {
            fill_page(0, 0);
            std::memset(ctx->pages[0], 0, static_cast<size_t>(ctx->height) * ctx->pitch);
            screen_set_view(v.x1, v.y1, v.x2, v.y2, 1, 2, 0);
            // The corners are sorted first and then cut to the page. Columns -5 to 12 become 0 to
            // 12, a width of 13.
            const int64_t l = std::max(std::min(v.x1, v.x2), 0), t = std::max(std::min(v.y1, v.y2), 0);
            const int64_t r = std::min(std::max(v.x1, v.x2), ctx->width - 1);
            const int64_t b = std::min(std::max(v.y1, v.y2), ctx->height - 1);
            EXPECT_EQ(ctx->view_x, l);
            EXPECT_EQ(ctx->view_width, r - l + 1);
            for (int64_t y = 0; y < ctx->height; ++y)
                for (int64_t x = 0; x < ctx->width; ++x) {
                    const bool inside = x >= l && x <= r && y >= t && y <= b;
                    // The frame lies one pixel outside the view, so the view's own pixels are all
                    // usable. On a side where the view meets the page's edge there is no room for
                    // it.
                    const bool ring = !inside && x >= l - 1 && x <= r + 1 && y >= t - 1 && y <= b + 1;
                    // With a mask of 1, the frame's colour 2 becomes 0 and looks like the empty
                    // page.
                    ASSERT_EQ(value(x, y), inside ? 1u & mask : ring ? 2u & mask : 0u) << x << ", " << y;
                }
            // The clear of the view clears the view and nothing else.
            screen_set_color(-1, 0x838383);
            screen_clear(PSCREEN_CLEAR_AUTO);
            // The background is reduced to what the depth can store. If that were 0, the clear
            // could not be told from an empty page.
            ASSERT_NE(ctx->bg_color, 0u);
            EXPECT_EQ(value(l, t), ctx->bg_color);
            EXPECT_EQ(value(r, b), ctx->bg_color);
            // Only the first and last cases have a frame to the left of the view, and the clear
            // must not touch it.
            if (l > 0) {
                EXPECT_EQ(value(l - 1, t), 2u & mask);
            }
            screen_set_color(-1, 0);
        }
        screen_close();
    }
}

TEST_F(ModesTest, ViewOffThePageIsRefusedAndResetGivesTheWholePage) {
    open_recorded();
    screen_set_view(10, 10, 99, 99, -1, -1, 0);
    // Overlapping the page in one direction is not enough: the second case spans rows of the page
    // but ends at column -1. The third starts at row 480, just below the last one.
    for (const auto& v : {std::array<int32_t, 4>{700, 0, 900, 10}, {-50, -50, -1, 400}, {0, 480, 639, 500},
                          {INT32_MIN, INT32_MIN, INT32_MIN + 5, 0}}) {
        screen_set_view(v[0], v[1], v[2], v[3], 5, 5, 0);
        EXPECT_EQ(pscreen_last_error(), 1);
        // The refused calls leave the earlier view of columns 10 to 99 in force, and neither their
        // fill nor their frame is painted.
        EXPECT_EQ(current_context->view_x, 10);
        EXPECT_EQ(current_context->view_width, 90);
    }
    EXPECT_TRUE(written(0).empty());
    // Huge corners are cut to the page.
    screen_set_view(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, -1, -1, 0);
    // The two corners are 2^32 - 1 apart, more than 32 bits with a sign can hold, so they have to
    // be cut to 0 and 639 before a width is taken from them.
    EXPECT_EQ(current_context->view_width, 640);
    // An absolute view this time, so that the reset has both flags to take away.
    screen_set_view(10, 10, 99, 99, -1, -1, 1);
    EXPECT_TRUE(current_context->has(ctx_flag::viewport_set));
    screen_reset_view();
    EXPECT_EQ(current_context->view_x, 0);
    EXPECT_EQ(current_context->view_height, 480);
    EXPECT_FALSE(current_context->has(ctx_flag::viewport_set | ctx_flag::view_absolute));
    screen_clear(PSCREEN_CLEAR_AUTO);  // no viewport: the text view, here the whole page
}

TEST_F(ModesTest, WindowMapsOntoTheViewAndPaintingMarksItsRowsUnderOneLock) {
    open_recorded();
    clear_marks();
    forget_calls();
    screen_set_view(100, 50, 199, 149, 4, 6, 0);
    // The fill and the frame are painted under the same lock. The marked rows are those of the
    // view, 50 to 149, plus one row of frame on either side.
    EXPECT_EQ(rec.locks, 1);
    EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{49, 150}}));
    screen_set_window(0, 0, 1, 1, 1);
    float wx = -1, wy = -1;
    // With the last argument 1 the window's y grows downwards, so the view's top left pixel is the
    // window's (0, 0).
    screen_pixel_to_window(100, 50, &wx, &wy);
    EXPECT_FLOAT_EQ(wx, 0);
    EXPECT_FLOAT_EQ(wy, 0);
    // The middle of the window is the middle of the view: 50 pixels on from its corner (100, 50)
    // in both directions.
    const PixelPoint p = window_to_pixel(0.5f, 0.5f);
    EXPECT_EQ(p.x, 150);
    EXPECT_EQ(p.y, 100);
    // The filled box from window corner to corner covers the view and stops at its edges.
    screen_line(0, -5, -5, 5, 5, 9, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, 0);
    EXPECT_EQ(pixel(0, 100, 50), 9);
    EXPECT_EQ(pixel(0, 199, 149), 9);
    // Columns 99 and 200 belong to the frame. They keep its colour 6, although the box reaches far
    // beyond the window.
    EXPECT_EQ(pixel(0, 99, 50), 6);
    EXPECT_EQ(pixel(0, 200, 149), 6);
}

// Only gives the pattern tests a name of their own. The helpers and the return to copy mode come
// from ModesTest.
class PatternTest : public ModesTest {};

TEST_F(PatternTest, FilledShapesTakeThePatternsPhaseFromThePageAtEveryDepth) {
    std::mt19937 rng(8);
    for (const int32_t depth : ALL_DEPTHS) {
        open_any_depth(depth);
        const uint32_t mask = current_context->color_mask;
        const uint32_t on = colour_for(depth) & mask, off = 0x5A5A5A5Au & mask;
        const ShapeCase fills[] = {
            {"box", [](uint32_t c) { screen_line(0, 3, 5, 50, 37, c, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, 0); }},
            {"neighbour box", [](uint32_t c) { screen_line(0, 51, 5, 60, 20, c, PSCREEN_BOX_FILLED, 0xFFFF, 0); }},
            {"ellipse", [](uint32_t c) { screen_ellipse(31, 23, 17, 12, c, 1); }},
            {"pie", [](uint32_t c) { screen_arc(31, 23, 17, 12, 100, 300, c, PSCREEN_PIE_FILLED); }},
        };
        for (const ShapeCase& s : fills) {
            for (const bool transparent : {false, true}) {
                for (const int32_t mode : {PSCREEN_PUT_COPY, PSCREEN_PUT_XOR}) {
                    SCOPED_TRACE(std::string(s.what) + ", depth " + std::to_string(depth) +
                                 (transparent ? ", transparent" : ", opaque") + ", mode " + std::to_string(mode));
                    // The shape has to be measured with solid fills. With the pattern of the
                    // previous round still set, pixels under its 0 bits could be missing from the
                    // set.
                    screen_set_fill_pattern(nullptr, 0, 0);
                    const PixelSet shape = shape_of(s.draw);
                    random_values(rng);
                    const std::vector<uint32_t> before = snapshot();
                    screen_set_fill_pattern(CHECKS, on, transparent ? PSCREEN_TRANSPARENT : off);
                    screen_set_write_mode(mode);
                    s.draw(7);  // the call's colour is not the fill's
                    screen_set_write_mode(PSCREEN_PUT_COPY);
                    // A pie's two radii are its outline, in the call's colour.
                    PixelSet inside = shape;
                    if (std::string(s.what) == "pie") continue;
                    expect_page(before, inside, [&](int64_t x, int64_t y, uint32_t old) {
                        const bool bit = pattern_bit(CHECKS, x, y);
                        // A transparent 0 bit leaves the page alone in every mode. An opaque one
                        // is a write like any other, so in XOR mode the page is combined with the
                        // off colour there.
                        if (!bit && transparent) return old;
                        return mode_rule(mode, old, bit ? on : off, mask);
                    });
                }
            }
        }
        screen_set_fill_pattern(nullptr, 0, 0);
        screen_close();
    }
}

TEST_F(PatternTest, PieInsidesArePatternedAndTheirRadiiDrawnInTheCallsColour) {
    open_depth(8);
    // The pattern's 200 and 100 and the call's 7 are three different values, so the colour of a
    // pixel tells whether it belongs to the inside or to a radius.
    screen_set_fill_pattern(CHECKS, 200, 100);
    fill_page(0, 0);
    screen_arc(80, 60, 40, 30, 0, 90, 7, PSCREEN_PIE_FILLED);
    int patterned = 0, radius = 0;
    for (int64_t y = 0; y < 120; ++y)
        for (int64_t x = 0; x < 160; ++x) {
            const uint32_t v = value(x, y);
            if (v == 7) ++radius;
            else if (v != 0) {
                ++patterned;
                EXPECT_EQ(v, pattern_bit(CHECKS, x, y) ? 200u : 100u) << x << ", " << y;
            }
        }
    // A quarter of an ellipse with radii 40 and 30 covers about 3.14 * 40 * 30 / 4 = 942 pixels,
    // so 500 leaves ample room for the radii and the edge.
    EXPECT_GT(patterned, 500);
    // One radius runs 40 pixels along a row and the other 30 along a column, so at least 70 pixels
    // carry the call's colour.
    EXPECT_GE(radius, 40 + 30);
}

TEST_F(PatternTest, FloodFillPaintsTheWholeRegionWithThePatternEvenInItsOwnColours) {
    for (const int32_t depth : ALL_DEPTHS) {
        SCOPED_TRACE(depth);
        open_any_depth(depth);
        const uint32_t mask = current_context->color_mask;
        // A ring of colour 1 around a region of 0; the pattern paints 0 and 1 themselves, so only
        // the fill's own record can tell what it has done.
        for (const uint32_t border : {PSCREEN_FILL_SAME, 1u}) {
            fill_page(0, 0);
            std::memset(current_context->pages[0], 0,
                        static_cast<size_t>(current_context->height) * current_context->pitch);
            screen_line(0, 10, 10, 50, 40, 1, PSCREEN_BOX, PSCREEN_STYLE_SOLID, 0);
            screen_set_fill_pattern(CHECKS, 1, 0);
            screen_set_write_mode(PSCREEN_PUT_XOR);  // flood fills always copy
            // The fill is asked for colour 3, but the pattern replaces it, so 3 must not appear
            // anywhere.
            screen_flood_fill(30, 20, 3, border);
            screen_set_write_mode(PSCREEN_PUT_COPY);
            screen_set_fill_pattern(nullptr, 0, 0);
            for (int64_t y = 0; y < 60; ++y)
                for (int64_t x = 0; x < 70; ++x) {
                    // The scan goes past the box on all sides, so a fill that leaked through the
                    // border would be found among the pixels that should be 0.
                    const bool ring = (x == 10 || x == 50) ? y >= 10 && y <= 40 : (y == 10 || y == 40) && x >= 10 && x <= 50;
                    const bool in = x > 10 && x < 50 && y > 10 && y < 40;
                    const uint32_t want = ring ? 1u & mask : in ? (pattern_bit(CHECKS, x, y) ? 1u & mask : 0u) : 0u;
                    ASSERT_EQ(value(x, y), want) << x << ", " << y << " border " << border;
                }
        }
        screen_close();
    }
}

TEST_F(PatternTest, PatternColourMayBeTheForegroundAndNullGivesSolidFillsBack) {
    open_depth(8);
    screen_set_color(12, -1);
    // With every bit set, the whole box takes the pattern's colour. That colour is the current
    // foreground 12, not the 5 given to the call.
    const uint8_t all[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    screen_set_fill_pattern(all, PSCREEN_COLOR_CURRENT, PSCREEN_TRANSPARENT);
    screen_line(0, 0, 0, 9, 9, 5, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, 0);
    EXPECT_EQ(value(4, 4), 12u);
    screen_set_fill_pattern(nullptr, 99, 99);
    screen_line(0, 0, 0, 9, 9, 5, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, 0);
    // Without rows the two colours of 99 do not matter. The box is solid again in the call's own
    // colour, with all 10 x 10 pixels painted over the earlier 12.
    EXPECT_EQ(with_value(5).size(), 100u);
    // Outlines never take the pattern.
    screen_set_fill_pattern(CHECKS, 44, 45);
    // Starts from an empty page, so that any 44 or 45 found afterwards must come from the two
    // outlines.
    fill_page(0, 0);
    screen_ellipse(50, 50, 20, 20, 6, 0);
    screen_line(0, 0, 0, 9, 9, 6, PSCREEN_BOX, PSCREEN_STYLE_SOLID, 0);
    EXPECT_EQ(with_value(44).size() + with_value(45).size(), 0u);
}

}  // namespace
