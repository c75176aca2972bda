// initgraph and the driver's modes, graphresult's codes, palettes and the current point's rules.
#include <cstring>

#include "bgi_fixture.h"
#include "pscreen/palette.h"

using namespace bgi_test;

namespace {

// One row of the mode table: what goes into initgraph and what the getters must then report. maxx
// and maxy are the last coordinates, one less than the size, so a 320 x 200 mode reads 319, 199.
struct ModeCase {
    int driver, mode, maxx, maxy, maxcolor;
};

// Runs without the fixture, so it selects the null driver itself and opens and closes the screen
// once for each row.
TEST(BgiStart, EachModeHasBgiSizeAndColours) {
    set_env("SCREEN_DRIVER", "null");
    const ModeCase cases[] = {{CGA, CGAC0, 319, 199, 3},         {CGA, CGAHI, 639, 199, 1},
                              {MCGA, MCGAHI, 639, 479, 1},       {EGA, EGALO, 639, 199, 15},
                              {EGA, EGAHI, 639, 349, 15},        {EGA64, EGA64HI, 639, 349, 3},
                              {EGAMONO, EGAMONOHI, 639, 349, 1}, {HERCMONO, HERCMONOHI, 719, 347, 1},
                              {ATT400, ATT400HI, 639, 399, 1},   {VGA, VGALO, 639, 199, 15},
                              {VGA, VGAMED, 639, 349, 15},       {VGA, VGAHI, 639, 479, 15},
                              {PC3270, PC3270HI, 719, 349, 1},   {IBM8514, IBM8514HI, 1023, 767, 255}};
    for (const ModeCase& c : cases) {
        // initgraph takes pointers and can write through them, so each pass hands it fresh copies
        // and the table stays const.
        int gd = c.driver, gm = c.mode;
        initgraph(&gd, &gm, nullptr);
        ASSERT_EQ(graphresult(), grOk) << c.driver << "/" << c.mode;
        EXPECT_EQ(getmaxx(), c.maxx) << c.driver << "/" << c.mode;
        EXPECT_EQ(getmaxy(), c.maxy) << c.driver << "/" << c.mode;
        EXPECT_EQ(getmaxcolor(), c.maxcolor) << c.driver << "/" << c.mode;
        EXPECT_EQ(getgraphmode(), c.mode);
        // The palette size counts colour 0 as well: a highest colour of 3 means 4 entries, 255
        // means 256.
        EXPECT_EQ(getpalettesize(), c.maxcolor == 255 ? 256 : c.maxcolor + 1);
        // Drawing in the highest colour gives exactly that pixel value.
        putpixel(3, 4, getmaxcolor());
        EXPECT_EQ(getpixel(3, 4), static_cast<unsigned>(c.maxcolor));
        closegraph();
    }
}

// The order of steps matters: the first drawing call must come while no screen is open, and the
// setgraphmode checks need the driver that the DETECT call opened.
TEST(BgiStart, DetectChoosesVgaHiAndErrorsAreReported) {
    set_env("SCREEN_DRIVER", "null");
    int gd = 0, gm = 0;
    detectgraph(&gd, &gm);
    EXPECT_EQ(gd, VGA);
    EXPECT_EQ(gm, VGAHI);
    // Before initgraph, drawing does nothing and says why; graphresult then reads grOk again.
    line(0, 0, 10, 10);
    EXPECT_EQ(graphresult(), grNoInitGraph);
    EXPECT_EQ(graphresult(), grOk);
    gd = 42;
    gm = 0;
    initgraph(&gd, &gm, "");
    // A failed initgraph reports twice, in the driver variable and through graphresult. The
    // variable then holds an error code, so it has to be set again before the next try.
    EXPECT_EQ(gd, grInvalidDriver);
    EXPECT_EQ(graphresult(), grInvalidDriver);
    gd = VGA;
    gm = 7;
    initgraph(&gd, &gm, "");
    EXPECT_EQ(gd, grInvalidMode);
    EXPECT_EQ(graphresult(), grInvalidMode);
    // With DETECT the mode passed in does not count: gm was last set to 7, which VGA has just
    // refused, and must come back as VGAHI.
    gd = DETECT;
    initgraph(&gd, &gm, "");
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(gd, VGA);
    EXPECT_EQ(gm, VGAHI);
    EXPECT_STREQ(getdrivername(), "VGA");
    EXPECT_EQ(getmaxmode(), VGAHI);
    int lo = 0, hi = 0;
    // getmoderange answers for the driver it is given, here EGA, even though VGA is the open one.
    getmoderange(EGA, &lo, &hi);
    EXPECT_EQ(lo, EGALO);
    EXPECT_EQ(hi, EGAHI);
    // An unknown driver gives -1 for both ends, replacing the EGA range left in lo and hi.
    getmoderange(99, &lo, &hi);
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, -1);
    setgraphmode(9);
    EXPECT_EQ(graphresult(), grInvalidMode);
    setgraphmode(VGALO);
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(getmaxy(), 199);
    // restorecrtmode closes the screen but keeps the driver, so setgraphmode can open it again
    // without another initgraph.
    restorecrtmode();
    EXPECT_EQ(screen_is_open(), 0);
    setgraphmode(VGAHI);
    EXPECT_EQ(getmaxy(), 479);
    EXPECT_EQ(screen_is_open(), 1);
    closegraph();
    EXPECT_EQ(screen_is_open(), 0);
}

TEST(BgiStart, ErrorMessagesFollowTheCodes) {
    EXPECT_STREQ(grapherrormsg(grOk), "No error");
    EXPECT_STREQ(grapherrormsg(grNotDetected), "Graphics hardware not detected");
    EXPECT_STREQ(grapherrormsg(grFontNotFound), "Font file not found");
    EXPECT_STREQ(grapherrormsg(grInvalidMode), "Invalid graphics mode for selected driver");
    EXPECT_STREQ(grapherrormsg(grError), "Graphics error");
    EXPECT_STREQ(grapherrormsg(-99), "Unknown error");
}

using BgiPalette = BgiTest;

// Colours go through two steps: a palette entry names a register, and the register holds the RGB
// value. setpalette changes the first step, setrgbpalette the second.
TEST_F(BgiPalette, EntriesNameEgaColoursAndRegisters) {
    palettetype p{};
    getpalette(&p);
    ASSERT_EQ(p.size, 16);
    // Entry 6 names 20 and entries 8 to 15 name 56 to 63; the others name their own number.
    const signed char standard[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    EXPECT_EQ(std::memcmp(p.colors, standard, 16), 0);
    EXPECT_EQ(std::memcmp(getdefaultpalette()->colors, standard, 16), 0);
    // EGA colour 20 is brown: red 2/3, green 1/3.
    EXPECT_EQ(screen_palette_get(BROWN), static_cast<int32_t>(PSCREEN_RGB(0xAA, 0x55, 0x00)));
    EXPECT_EQ(screen_palette_get(WHITE), static_cast<int32_t>(PSCREEN_RGB(0xFF, 0xFF, 0xFF)));
    setpalette(RED, EGA_LIGHTBLUE);
    EXPECT_EQ(screen_palette_get(RED), static_cast<int32_t>(PSCREEN_RGB(0x55, 0x55, 0xFF)));
    // Entries run from 0 to 15 and colours from 0 to 63, so 16 and 64 are the first values
    // refused.
    setpalette(16, 3);
    EXPECT_EQ(graphresult(), grError);
    setpalette(1, 64);
    EXPECT_EQ(graphresult(), grError);
    // setrgbpalette sets a register: every entry naming it changes (entry 2 names register 2).
    setrgbpalette(2, 0xFF, 0x80, 0x13);
    // The expected values fit six bits per channel: 0x80 becomes 32 of 63, which scales to 130 or
    // 0x82, and 0x13 becomes 4, which scales to 16 or 0x10.
    EXPECT_EQ(screen_palette_get(GREEN), static_cast<int32_t>(PSCREEN_RGB(0xFF, 0x82, 0x10)));
    setrgbpalette(RED, 0xFF, 0xFF, 0xFF);  // register 4, which no entry names now
    EXPECT_EQ(screen_palette_get(RED), static_cast<int32_t>(PSCREEN_RGB(0x55, 0x55, 0xFF)));
    // setbkcolor: entry 0 takes the standard colour of that number.
    setbkcolor(BROWN);
    EXPECT_EQ(getbkcolor(), BROWN);
    EXPECT_EQ(screen_palette_get(0), static_cast<int32_t>(PSCREEN_RGB(0xAA, 0x55, 0x00)));
    palettetype all{};
    all.size = 16;
    // An entry of -1 is left as it was, so only entry 5 changes and entry 6 still names 20.
    for (int i = 0; i < 16; ++i) all.colors[i] = -1;
    all.colors[5] = EGA_YELLOW;
    setallpalette(&all);
    getpalette(&p);
    EXPECT_EQ(p.colors[5], EGA_YELLOW);
    EXPECT_EQ(p.colors[6], 20);
    graphdefaults();
    getpalette(&p);
    EXPECT_EQ(std::memcmp(p.colors, standard, 16), 0);
}

TEST(BgiStart, CgaPalettesAndAspect) {
    set_env("SCREEN_DRIVER", "null");
    int gd = CGA, gm = CGAC1;
    initgraph(&gd, &gm, "");
    ASSERT_EQ(graphresult(), grOk);
    EXPECT_EQ(getpalettesize(), 4);
    EXPECT_EQ(screen_palette_get(CGA_WHITE), static_cast<int32_t>(PSCREEN_RGB(0xFF, 0xFF, 0xFF)));
    EXPECT_EQ(screen_palette_get(CGA_LIGHTCYAN), static_cast<int32_t>(PSCREEN_RGB(0x55, 0xFF, 0xFF)));
    int xa = 0, ya = 0;
    getaspectratio(&xa, &ya);
    EXPECT_EQ(xa, ya);
    // The aspect ratio belongs to the mode, so it is read again after the switch.
    setgraphmode(CGAHI);
    getaspectratio(&xa, &ya);
    // 640 x 200 lines are shown twice: a circle's vertical radius is half its horizontal one.
    EXPECT_EQ(xa * 2, ya);
    closegraph();
}

using BgiPoint = BgiTest;

TEST_F(BgiPoint, CurrentPointRules) {
    moveto(10, 20);
    lineto(30, 20);
    EXPECT_EQ(getx(), 30);
    // The offset counts from the current point: (30, 20) plus (5, 5) is (35, 25).
    linerel(5, 5);
    EXPECT_EQ(getx(), 35);
    EXPECT_EQ(gety(), 25);
    moverel(-5, 10);
    EXPECT_EQ(getx(), 30);
    EXPECT_EQ(gety(), 35);
    // line, rectangle, circle and outtextxy leave it.
    line(100, 100, 200, 200);
    rectangle(1, 1, 5, 5);
    circle(50, 50, 10);
    outtextxy(300, 300, "text");
    EXPECT_EQ(getx(), 30);
    EXPECT_EQ(gety(), 35);
    // outtext moves it by the text's width, only left-justified and horizontal.
    outtext("abc");
    // Three characters of 8 pixels move x from 30 to 54. The centred and the vertical outtext
    // below must leave it there.
    EXPECT_EQ(getx(), 30 + textwidth("abc"));
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtext("abc");
    EXPECT_EQ(getx(), 30 + textwidth("abc"));
    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    outtext("abc");
    EXPECT_EQ(getx(), 30 + textwidth("abc"));
    // setviewport, clearviewport, cleardevice and graphdefaults put it at the viewport's corner.
    for (void (*reset)() : {+[] { setviewport(10, 10, 100, 100, 1); }, +[] { clearviewport(); },
                            +[] { cleardevice(); }, +[] { graphdefaults(); }}) {
        // The point is first moved off the corner, so a reset that did nothing would fail the
        // check.
        moveto(7, 8);
        reset();
        EXPECT_EQ(getx(), 0);
        EXPECT_EQ(gety(), 0);
    }
    // The point is relative to the viewport: lineto from it draws there.
    setviewport(100, 50, 300, 200, 1);
    // Viewport (0, 0) is screen (100, 50), so the line covers x 100 to 110 on row 50, and screen
    // (5, 0) stays dark.
    moveto(0, 0);
    lineto(10, 0);
    EXPECT_NE(screen_get_pixel(105, 50), 0u);
    EXPECT_EQ(screen_get_pixel(5, 0), 0u);
}

// Each refusal is read at once. Reading clears the code, so no check can pass on the error of an
// earlier call.
TEST_F(BgiPoint, SettingsRefuseValuesOutOfRange) {
    setlinestyle(7, 0, 1);
    EXPECT_EQ(graphresult(), grError);
    setlinestyle(SOLID_LINE, 0, 2);
    EXPECT_EQ(graphresult(), grError);
    setfillstyle(13, RED);
    EXPECT_EQ(graphresult(), grError);
    setviewport(10, 10, 700, 20, 1);
    EXPECT_EQ(graphresult(), grError);
    setviewport(50, 10, 40, 20, 1);
    EXPECT_EQ(graphresult(), grError);
    setwritemode(3);
    EXPECT_EQ(graphresult(), grError);
    setactivepage(5);
    EXPECT_EQ(graphresult(), grError);
    settextjustify(3, 0);
    EXPECT_EQ(graphresult(), grError);
    // A bad font number has its own code instead of the general grError.
    settextstyle(17, HORIZ_DIR, 1);
    EXPECT_EQ(graphresult(), grInvalidFontNum);
    fillpoly(-3, nullptr);
    EXPECT_EQ(graphresult(), grError);
    putimage(0, 0, nullptr, COPY_PUT);
    EXPECT_EQ(graphresult(), grError);
    // Nothing above changed the settings.
    linesettingstype l{};
    getlinesettings(&l);
    EXPECT_EQ(l.linestyle, SOLID_LINE);
    EXPECT_EQ(l.thickness, NORM_WIDTH);
    viewporttype v{};
    getviewsettings(&v);
    // Still the full screen: 700 or 40 here would mean a refused viewport had been stored.
    EXPECT_EQ(v.right, 639);
    EXPECT_EQ(v.clip, 1);
    fillsettingstype f{};
    getfillsettings(&f);
    EXPECT_EQ(f.pattern, SOLID_FILL);
    EXPECT_EQ(f.color, 15);
}

}  // namespace
