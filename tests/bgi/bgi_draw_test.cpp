// Lines, styles, write modes, fill patterns, arcs, pies, bars, polygons, flood fill and viewports,
// pixel for pixel against references written here from Borland's descriptions.
#include <cmath>
#include <limits>

#include "bgi_fixture.h"

using namespace bgi_test;

namespace {

using BgiDraw = BgiTest;

// Pixels k of a horizontal line from x0 whose pattern bit k (bit 0 first) is set.
PixelSet pattern_line(int x0, int y, int length, unsigned pattern) {
    PixelSet out;
    for (int k = 0; k < length; ++k)
        if (pattern >> (k % 16) & 1u) out.insert({x0 + k, y});
    return out;
}

TEST_F(BgiDraw, LineStylesTakeBitZeroFirst) {
    struct Case {
        int style;
        unsigned pattern;
    };
    for (const Case c : {Case{USERBIT_LINE, 0x0001}, Case{USERBIT_LINE, 0x8003}, Case{USERBIT_LINE, 0x1234},
                         Case{DOTTED_LINE, 0xCCCC}, Case{DASHED_LINE, 0xF8F8}, Case{CENTER_LINE, 0xFC78}}) {
        cleardevice();
        setlinestyle(c.style, c.pattern, NORM_WIDTH);
        line(10, 20, 49, 20);
        EXPECT_EQ(lit(0, 0, 100, 40), pattern_line(10, 20, 40, c.pattern)) << std::hex << c.pattern;
        linesettingstype l{};
        getlinesettings(&l);
        EXPECT_EQ(l.upattern, c.pattern);
    }
}

TEST_F(BgiDraw, ThickLinesAreThreeWideAcrossTheirMinorAxis) {
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    line(10, 20, 30, 20);
    EXPECT_EQ(lit(0, 0, 60, 60), box(10, 19, 30, 21));
    cleardevice();
    line(40, 10, 40, 30);
    EXPECT_EQ(lit(0, 0, 60, 60), box(39, 10, 41, 30));
    // A thick circle: three pixels across its radius, all within two pixels of it.
    cleardevice();
    circle(200, 200, 30);
    for (int x = 228; x <= 232; ++x) EXPECT_EQ(screen_get_pixel(x, 200) != 0, x >= 229 && x <= 231) << x;
    const PixelSet ring = lit(150, 150, 250, 250);
    for (auto [x, y] : ring) EXPECT_NEAR(std::hypot(x - 200, y - 200), 30, 2.0) << x << "," << y;
    EXPECT_GT(ring.size(), 3 * 180u);
}

TEST_F(BgiDraw, XorDrawnTwiceRestoresThePicture) {
    setfillstyle(SOLID_FILL, BLUE);
    bar(0, 0, 99, 99);
    setwritemode(XOR_PUT);
    setcolor(YELLOW);
    line(5, 5, 90, 60);
    // XOR of blue (1) and yellow (14) is 15.
    EXPECT_EQ(screen_get_pixel(5, 5), 15u);
    line(5, 5, 90, 60);
    rectangle(10, 10, 80, 70);
    EXPECT_EQ(screen_get_pixel(10, 10), 15u);
    rectangle(10, 10, 80, 70);
    setlinestyle(DOTTED_LINE, 0, THICK_WIDTH);
    drawpoly(3, std::vector<int>{20, 20, 70, 25, 30, 80}.data());
    drawpoly(3, std::vector<int>{20, 20, 70, 25, 30, 80}.data());
    EXPECT_EQ(lit(0, 0, 120, 120).size(), 100u * 100u);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(screen_get_pixel(x, y), 1u) << x << "," << y;
}

// True when pattern row byte has the pixel of screen column x set.
bool pattern_bit(const uint8_t* rows, int x, int y) { return rows[y & 7] & (0x80 >> (x & 7)); }

TEST_F(BgiDraw, FillPatternsAreFixedToTheScreenAndShapedAsNamed) {
    for (int p = EMPTY_FILL; p <= CLOSE_DOT_FILL; ++p) {
        cleardevice();
        setfillstyle(p, LIGHTRED);
        bar(13, 21, 60, 70);
        // Read back the pattern where the bar lies on a whole 8 x 8 cell, then check the bar.
        uint8_t rows[8] = {};
        for (int y = 24; y < 32; ++y)
            for (int x = 16; x < 24; ++x)
                if (screen_get_pixel(x, y) == LIGHTRED) rows[y & 7] |= static_cast<uint8_t>(0x80 >> (x & 7));
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 70; ++x) {
                const bool inside = x >= 13 && x <= 60 && y >= 21 && y <= 70;
                ASSERT_EQ(screen_get_pixel(x, y), inside && pattern_bit(rows, x, y) ? 12u : 0u) << p << ": " << x;
            }
        int set = 0;
        for (uint8_t r : rows) set += __builtin_popcount(r);
        // The named shape: light slashes go up to the right, backslashes down, lines are rows.
        auto at = [&](int x, int y) { return pattern_bit(rows, x & 7, y & 7); };
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                if (!at(x, y)) continue;
                if (p == LTSLASH_FILL || p == SLASH_FILL) { EXPECT_TRUE(at(x + 7, y + 1)) << p; }
                if (p == LTBKSLASH_FILL || p == BKSLASH_FILL) { EXPECT_TRUE(at(x + 1, y + 1)) << p; }
                if (p == LINE_FILL) { EXPECT_EQ(rows[y], 0xFF) << p; }
                if (p == XHATCH_FILL) { EXPECT_TRUE(at(7 - x, y)) << p; }
            }
        if (p == EMPTY_FILL) { EXPECT_EQ(set, 0); }
        if (p == SOLID_FILL) { EXPECT_EQ(set, 64); }
        if (p == LTSLASH_FILL || p == LTBKSLASH_FILL) { EXPECT_EQ(set, 8) << p; }
        if (p == SLASH_FILL || p == BKSLASH_FILL) { EXPECT_GT(set, 16) << p; }
        if (p > SOLID_FILL) { EXPECT_TRUE(set > 0 && set < 64) << p; }
    }
    // A user pattern: bit 7 of row 0 is the left pixel of a cell's top row.
    const char user[8] = {'\x80', 0, 0, 0, 0, 0, 0, '\x01'};
    cleardevice();
    setfillpattern(user, GREEN);
    bar(0, 0, 15, 15);
    const PixelSet expected = {{0, 0}, {8, 0}, {0, 8}, {8, 8}, {7, 7}, {15, 7}, {7, 15}, {15, 15}};
    EXPECT_EQ(lit(0, 0, 20, 20), expected);
    char back[8] = {};
    getfillpattern(back);
    EXPECT_EQ(std::string(back, 8), std::string(user, 8));
}

TEST_F(BgiDraw, ArcsPiesAndTheirCoordinates) {
    setcolor(WHITE);
    arc(100, 100, 0, 90, 50);
    arccoordstype a{};
    getarccoords(&a);
    EXPECT_EQ(a.x, 100);
    EXPECT_EQ(a.xstart, 150);
    EXPECT_EQ(a.ystart, 100);
    EXPECT_EQ(a.xend, 100);
    EXPECT_EQ(a.yend, 50);
    // Every pixel of the arc lies a radius from the centre, in the first quadrant.
    const PixelSet arc_pixels = lit(0, 0, 200, 200);
    ASSERT_FALSE(arc_pixels.empty());
    for (auto [x, y] : arc_pixels) {
        EXPECT_NEAR(std::hypot(x - 100, y - 100), 50, 1.0);
        EXPECT_TRUE(x >= 100 && y <= 100);
    }
    EXPECT_TRUE(arc_pixels.count({150, 100}) && arc_pixels.count({100, 50}));
    cleardevice();
    setfillstyle(SOLID_FILL, RED);
    pieslice(300, 200, 0, 90, 40);
    EXPECT_EQ(screen_get_pixel(320, 180), static_cast<uint32_t>(RED));  // inside
    EXPECT_EQ(screen_get_pixel(280, 220), 0u);                          // the other side
    for (int x = 300; x <= 340; ++x) EXPECT_EQ(screen_get_pixel(x, 200), static_cast<uint32_t>(WHITE)) << x;
    for (int y = 160; y <= 200; ++y) EXPECT_EQ(screen_get_pixel(300, y), static_cast<uint32_t>(WHITE)) << y;
    // A sector's radii follow its own; fillellipse is outlined in the drawing colour.
    cleardevice();
    sector(300, 200, 180, 270, 60, 20);
    getarccoords(&a);
    EXPECT_EQ(a.xstart, 240);
    EXPECT_EQ(a.yend, 220);
    EXPECT_EQ(screen_get_pixel(280, 205), static_cast<uint32_t>(RED));
    cleardevice();
    fillellipse(100, 100, 30, 10);
    EXPECT_EQ(screen_get_pixel(100, 100), static_cast<uint32_t>(RED));
    EXPECT_EQ(screen_get_pixel(130, 100), static_cast<uint32_t>(WHITE));
    EXPECT_EQ(screen_get_pixel(100, 90), static_cast<uint32_t>(WHITE));
    EXPECT_EQ(screen_get_pixel(100, 89), 0u);
}

TEST_F(BgiDraw, CirclesFollowTheAspectRatio) {
    circle(100, 100, 40);
    EXPECT_NE(screen_get_pixel(100, 60), 0u);
    EXPECT_NE(screen_get_pixel(140, 100), 0u);
    cleardevice();
    setaspectratio(5000, 10000);
    circle(100, 100, 40);
    EXPECT_NE(screen_get_pixel(100, 80), 0u);
    EXPECT_EQ(screen_get_pixel(100, 60), 0u);
    EXPECT_NE(screen_get_pixel(140, 100), 0u);
}

TEST_F(BgiDraw, Bar3dOutlinesFrontSideAndTop) {
    setcolor(WHITE);
    setfillstyle(SOLID_FILL, BLUE);
    bar3d(100, 100, 150, 200, 10, TOPON);
    EXPECT_EQ(screen_get_pixel(125, 150), static_cast<uint32_t>(BLUE));
    for (auto [x, y] : {Pixel{100, 100}, Pixel{150, 200}, Pixel{100, 150}, Pixel{160, 190}, Pixel{160, 90},
                        Pixel{110, 90}, Pixel{155, 95}, Pixel{130, 90}, Pixel{160, 150}})
        EXPECT_EQ(screen_get_pixel(x, y), static_cast<uint32_t>(WHITE)) << x << "," << y;
    EXPECT_EQ(screen_get_pixel(155, 150), 0u);  // between the front and the side: not filled
    cleardevice();
    bar3d(100, 100, 150, 200, 10, TOPOFF);
    EXPECT_EQ(screen_get_pixel(130, 90), 0u);
    EXPECT_EQ(screen_get_pixel(160, 150), static_cast<uint32_t>(WHITE));
}

TEST_F(BgiDraw, FillpolyFillsEvenOddAndOutlines) {
    setcolor(WHITE);
    setfillstyle(SOLID_FILL, GREEN);
    // A square with a square hole traced as one path: the hole stays empty (even-odd).
    const int ring[] = {10, 10, 90, 10, 90, 90, 10, 90, 10, 10, 30, 30, 30, 70, 70, 70, 70, 30, 30, 30};
    fillpoly(10, ring);
    EXPECT_EQ(screen_get_pixel(20, 50), static_cast<uint32_t>(GREEN));
    EXPECT_EQ(screen_get_pixel(50, 50), 0u);
    EXPECT_EQ(screen_get_pixel(10, 50), static_cast<uint32_t>(WHITE));
    EXPECT_EQ(screen_get_pixel(95, 50), 0u);
    // A triangle: every filled pixel lies inside it; the outline closes the last point to the first.
    cleardevice();
    const int tri[] = {200, 100, 300, 100, 250, 180};
    fillpoly(3, tri);
    for (auto [x, y] : lit(150, 50, 350, 250)) {
        const bool inside = y >= 100 && y <= 180 && std::abs(x - 250) <= (180 - y) * 50 / 80 + 1;
        EXPECT_TRUE(inside) << x << "," << y;
    }
    EXPECT_EQ(screen_get_pixel(250, 130), static_cast<uint32_t>(GREEN));
    EXPECT_EQ(screen_get_pixel(225, 140), static_cast<uint32_t>(WHITE));
    // Points far off the screen cost no more than on it and draw only what lies on it.
    const int huge_poly[] = {-100000000, -100000000, 100000000, -100000000, 0, 100000000};
    fillpoly(3, huge_poly);
    EXPECT_EQ(screen_get_pixel(320, 240), static_cast<uint32_t>(GREEN));
}

TEST_F(BgiDraw, FloodFillStopsAtTheBorderColour) {
    setcolor(WHITE);
    rectangle(50, 50, 150, 150);
    setfillstyle(SOLID_FILL, CYAN);
    floodfill(100, 100, WHITE);
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(lit(51, 51, 149, 149), box(51, 51, 149, 149));
    EXPECT_EQ(screen_get_pixel(100, 100), static_cast<uint32_t>(CYAN));
    EXPECT_EQ(screen_get_pixel(160, 100), 0u);
}

TEST_F(BgiDraw, ViewportClipsAndOffsets) {
    setviewport(100, 100, 199, 149, CLIP_ON);
    setcolor(WHITE);
    line(-50, 10, 300, 10);
    EXPECT_EQ(lit(), box(100, 110, 199, 110));
    putpixel(-1, 0, WHITE);
    putpixel(100, 0, WHITE);
    EXPECT_EQ(lit().size(), 100u);
    circle(0, 0, 20);
    for (auto [x, y] : lit()) EXPECT_TRUE(x >= 100 && x <= 199 && y >= 100 && y <= 149) << x << "," << y;
    setfillstyle(SOLID_FILL, RED);
    bar(-10, -10, 500, 500);
    EXPECT_EQ(lit(), box(100, 100, 199, 149));
    EXPECT_EQ(getpixel(0, 0), static_cast<unsigned>(RED));
    clearviewport();
    EXPECT_TRUE(lit().empty());
    // Without clipping only the offset applies.
    setviewport(100, 100, 199, 149, CLIP_OFF);
    line(0, 0, 200, 0);
    EXPECT_EQ(lit(), box(100, 100, 300, 100));
    viewporttype v{};
    getviewsettings(&v);
    EXPECT_EQ(v.left, 100);
    EXPECT_EQ(v.bottom, 149);
    EXPECT_EQ(v.clip, 0);
    // cleardevice clears the whole screen, whatever the viewport.
    setviewport(0, 0, 10, 10, CLIP_ON);
    cleardevice();
    EXPECT_TRUE(lit().empty());
}

// Arguments far beyond the screen: each call returns, draws only on the screen (ASan watches the
// pages), and the sizes it reports stay defined.
TEST_F(BgiDraw, ExtremeArgumentsStayDefined) {
    const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
    line(small, small, big, big);
    linerel(big, big);
    circle(100, 100, big);
    arc(100, 100, small, big, big);
    ellipse(small, big, big, small, big, big);
    pieslice(100, 100, 0, big, -50);
    sector(0, 0, small, small, big, small);
    fillellipse(10, 10, big, big);
    bar3d(small, small, big, big, big, TOPON);
    bar3d(0, 0, 10, 10, small, TOPON);
    rectangle(small, small, big, big);
    moveto(big, big);
    moverel(big, big);
    setaspectratio(big, 1);
    circle(100, 100, big);
    setaspectratio(1, big);
    circle(100, 100, big);
    settextstyle(DEFAULT_FONT, VERT_DIR, 10);
    outtextxy(big, small, "text");
    EXPECT_EQ(imagesize(small, small, big, big), 0xFFFFu);
    std::vector<uint8_t> buffer(64);
    getimage(small, small, big, big, buffer.data());
    EXPECT_EQ(graphresult(), grError);
    floodfill(small, big, WHITE);
    setviewport(0, 0, 639, 479, CLIP_OFF);
    putpixel(big, big, WHITE);
    EXPECT_EQ(getpixel(big, small), 0u);
    SUCCEED();
}

TEST_F(BgiDraw, PagesAreDrawnAndShownApart) {
    setactivepage(1);
    putpixel(5, 5, WHITE);
    EXPECT_EQ(screen_work_page(), 1);
    EXPECT_EQ(screen_visible_page(), 0);
    setvisualpage(1);
    EXPECT_EQ(screen_visible_page(), 1);
    setactivepage(0);
    EXPECT_EQ(getpixel(5, 5), 0u);
    setactivepage(1);
    EXPECT_EQ(getpixel(5, 5), static_cast<unsigned>(WHITE));
}

}  // namespace
