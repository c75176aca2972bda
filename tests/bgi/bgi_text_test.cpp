// Text: the bitmap font's size and justification, and stroked fonts read from .CHR files made
// here, found by path, registered from memory, or missing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <limits>

#include "bgi_fixture.h"

using namespace bgi_test;

namespace {

using BgiText = BgiTest;

// Code 219 of code page 437 is the full block: its glyph covers the whole 8 x 8 cell.
const char BLOCKS[] = "\xDB\xDB";

TEST_F(BgiText, BitmapTextIsJustifiedAroundThePoint) {
    struct Case {
        int horiz, vert, left, top;  // where the 16 x 8 box of two blocks starts for the point (100, 100)
    };
    for (const Case c : {Case{LEFT_TEXT, TOP_TEXT, 100, 100}, Case{CENTER_TEXT, TOP_TEXT, 92, 100},
                         Case{RIGHT_TEXT, TOP_TEXT, 84, 100}, Case{LEFT_TEXT, CENTER_TEXT, 100, 96},
                         Case{LEFT_TEXT, BOTTOM_TEXT, 100, 92}, Case{RIGHT_TEXT, BOTTOM_TEXT, 84, 92},
                         Case{CENTER_TEXT, CENTER_TEXT, 92, 96}}) {
        cleardevice();
        settextjustify(c.horiz, c.vert);
        outtextxy(100, 100, BLOCKS);
        EXPECT_EQ(lit(0, 0, 200, 200), box(c.left, c.top, c.left + 15, c.top + 7)) << c.horiz << "/" << c.vert;
    }
    textsettingstype t{};
    gettextsettings(&t);
    EXPECT_EQ(t.horiz, CENTER_TEXT);
    EXPECT_EQ(t.vert, CENTER_TEXT);
}

TEST_F(BgiText, BitmapTextScalesAndTurns) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 3);
    EXPECT_EQ(textwidth(BLOCKS), 48);
    EXPECT_EQ(textheight(BLOCKS), 24);
    outtextxy(10, 20, BLOCKS);
    EXPECT_EQ(lit(0, 0, 100, 100), box(10, 20, 57, 43));
    // Turned: the text runs up from the bottom of its box, which is 24 wide and 48 high.
    cleardevice();
    settextstyle(DEFAULT_FONT, VERT_DIR, 3);
    outtextxy(10, 20, BLOCKS);
    EXPECT_EQ(lit(0, 0, 100, 100), box(10, 20, 33, 67));
    // A glyph that is not square shows which way it is turned: '_' lies along the bottom row, so
    // turned counterclockwise it stands at the right of its cell.
    cleardevice();
    settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    outtextxy(10, 20, "_");
    for (auto [x, y] : lit(0, 0, 100, 100)) EXPECT_GE(x, 15) << x << "," << y;
    // Clipped to the viewport pixel for pixel.
    cleardevice();
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    setviewport(0, 0, 11, 100, CLIP_ON);
    outtextxy(0, 0, BLOCKS);
    EXPECT_EQ(lit(0, 0, 100, 100), box(0, 0, 11, 7));
}

// Writes bytes to a file in a fresh folder of its own and removes it at the end: named after the
// test and made with a number no other folder there has, so test programs running side by side
// (other builds, other checkouts) never share one.
class FontFolder {
public:
    FontFolder() {
        const std::string name = std::string("bgi_fonts_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (unsigned n = std::random_device{}();; ++n) {
            dir_ = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(n));
            if (std::filesystem::create_directory(dir_)) break;
        }
    }
    ~FontFolder() { std::filesystem::remove_all(dir_); }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
    }
    std::string path() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
};

TEST_F(BgiText, StrokedFontFromInitgraphsPathDrawsItsStrokes) {
    FontFolder folder;
    folder.write("trip.chr", box_font());
    closegraph();
    int gd = VGA, gm = VGAHI;
    initgraph(&gd, &gm, folder.path().c_str());
    ASSERT_EQ(graphresult(), grOk);
    setcolor(WHITE);
    // Size 4 is the font's own grid: 'A' is a box 8 wide, its top the cap height above the baseline.
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(textwidth("AB"), 22);
    EXPECT_EQ(textheight("AB"), 12);
    outtextxy(100, 100, "A");
    PixelSet outline;
    for (int x = 100; x <= 108; ++x) outline.insert({x, 100}), outline.insert({x, 110});
    for (int y = 100; y <= 110; ++y) outline.insert({100, y}), outline.insert({108, y});
    EXPECT_EQ(lit(0, 0, 300, 300), outline);
    // Twice the size, moved along by 'A''s width, ends at the diagonal's top.
    cleardevice();
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 8);
    moveto(100, 100);
    outtext("AB");
    EXPECT_EQ(getx(), 100 + 44);
    EXPECT_NE(screen_get_pixel(120, 120), 0u);  // B's diagonal starts at the baseline, 20 along
    EXPECT_NE(screen_get_pixel(136, 100), 0u);  // and ends 16 right, 20 up
    // The user size stretches width and height apart; a descender reaches below the baseline.
    cleardevice();
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    setusercharsize(3, 1, 1, 1);
    EXPECT_EQ(textwidth("A"), 30);
    outtextxy(100, 100, "C");
    EXPECT_EQ(lit(0, 0, 300, 300), box(100, 112, 112, 112));
    // A size beyond any screen draws what lies on it and reports a width an int holds.
    setusercharsize(std::numeric_limits<int>::max(), 1, std::numeric_limits<int>::max(), 1);
    outtextxy(100, 100, "AB");
    EXPECT_GT(textwidth("AB"), 0);
    setusercharsize(3, 1, 1, 1);
    // Turned: the font's x runs up the screen, its y to the left.
    cleardevice();
    settextstyle(TRIPLEX_FONT, VERT_DIR, 4);
    outtextxy(100, 100, "B");
    EXPECT_NE(screen_get_pixel(110, 100 + 12), 0u);
    EXPECT_NE(screen_get_pixel(100, 104), 0u);
}

TEST_F(BgiText, FontsAreFoundOnTheUsersPathAndFromMemory) {
    FontFolder folder;
    folder.write("MINE.CHR", make_chr("MINE", 'x', {{5, {{0, 0, 0}, {4, 0, 1}}}}));
#ifdef _WIN32
    set_env("PSCREEN_BGI_PATH", ("C:\\nonexistent;" + folder.path()).c_str());
#else
    set_env("PSCREEN_BGI_PATH", ("/nonexistent:" + folder.path()).c_str());
#endif
    const int mine = installuserfont("MINE.CHR");
    EXPECT_GT(mine, BOLD_FONT);
    EXPECT_EQ(installuserfont("MINE.CHR"), mine);
    settextstyle(mine, HORIZ_DIR, 4);
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(textwidth("xx"), 10);
    set_env("PSCREEN_BGI_PATH", nullptr);
    // A font registered from memory is the font its header names.
    const std::vector<uint8_t> gothic = box_font("GOTH");
    EXPECT_EQ(registerbgifont(gothic.data()), GOTHIC_FONT);
    settextstyle(GOTHIC_FONT, HORIZ_DIR, 4);
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(textwidth("A"), 10);
    std::vector<uint8_t> broken = gothic;
    broken[0] = 'X';
    EXPECT_EQ(registerbgifont(broken.data()), grInvalidFont);
    EXPECT_EQ(graphresult(), grInvalidFont);
}

TEST_F(BgiText, MissingOrDamagedFontsFallBackToTheBitmapFont) {
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 2);
    EXPECT_EQ(graphresult(), grFontNotFound);
    EXPECT_EQ(textwidth(BLOCKS), 32);
    outtextxy(0, 0, BLOCKS);
    EXPECT_EQ(lit(0, 0, 100, 100), box(0, 0, 31, 15));
    // Damaged files of every kind: cut short anywhere, offsets past the end, a wrong signature.
    FontFolder folder;
    const std::vector<uint8_t> good = box_font();
    for (size_t cut : {size_t{3}, size_t{20}, size_t{0x85}, size_t{0x95}, good.size() - 1}) {
        folder.write("trip.chr", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)));
        closegraph();
        int gd = VGA, gm = VGAHI;
        initgraph(&gd, &gm, folder.path().c_str());
        settextstyle(TRIPLEX_FONT, HORIZ_DIR, 1);
        const int result = graphresult();
        // The last cut only loses the final end mark, which the data's end stands in for.
        if (cut == good.size() - 1) {
            EXPECT_EQ(result, grOk);
        } else {
            EXPECT_EQ(result, grInvalidFont) << cut;
        }
        outtextxy(0, 0, "AB");
    }
    std::vector<uint8_t> lying = good;
    lying[0x90] = 0xFF;  // the first character's offset, far past the end
    lying[0x91] = 0x7F;
    folder.write("trip.chr", lying);
    closegraph();
    int gd = VGA, gm = VGAHI;
    initgraph(&gd, &gm, folder.path().c_str());
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 1);
    EXPECT_EQ(graphresult(), grInvalidFont);
}

}  // namespace
