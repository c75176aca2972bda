// Scale rules as tables (setting text, window plan, picture place, pointer mapping) and the pixel
// scaler against a straightforward nearest-neighbour reference, byte for byte.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "present/scale.h"
#include "present/scale_pixels.h"

using namespace pscreen;

namespace {

// Anything that is not a whole number from 1 to 16 or one of the words must come back as automatic
// with factor 0, so a mistyped setting never stops the program or leaves a half-read number.
// Blanks and line ends around the text and the case of the letters do not count.
TEST(ScaleSetting, TextsAndBadValues) {
    struct Case {
        const char* text;
        ScaleMode mode;
        int32_t factor;
    };
    const ScaleMode A = ScaleMode::automatic, F = ScaleMode::fixed, T = ScaleMode::fit;
    // The two long numbers guard against overflow: 4294967298 is 2^32 + 2, which a 32-bit value
    // would silently turn into a valid factor 2, and the twenty nines do not fit 64 bits either.
    // "2x" and "1.5" show that digits followed by something else are refused rather than read up
    // to the first bad character, while leading zeros as in "00002" are accepted.
    const Case cases[] = {
        {nullptr, A, 0}, {"", A, 0},       {"auto", A, 0},  {" AUTO ", A, 0}, {"fit", T, 0},     {"Fit", T, 0},
        {"1", F, 1},     {"2", F, 2},      {" 3\n", F, 3},  {"16", F, 16},    {"17", A, 0},      {"0", A, 0},
        {"-2", A, 0},    {"+2", A, 0},     {"1.5", A, 0},   {"2x", A, 0},     {"abc", A, 0},     {"fits", A, 0},
        {"99999999999999999999", A, 0},    {"4294967298", A, 0},              {"00002", F, 2},   {" ", A, 0},
    };
    for (const Case& c : cases) {
        const ScaleSetting s = parse_scale_setting(c.text);
        EXPECT_EQ(s.mode, c.mode) << (c.text ? c.text : "(null)");
        EXPECT_EQ(s.factor, c.factor) << (c.text ? c.text : "(null)");
    }
}

// The environment belongs to the whole process, so the variable is removed again before other
// tests run. The removal also sets up the second check: an unset variable reads as automatic.
TEST(ScaleSetting, ReadsTheEnvironment) {
    setenv(SCALE_ENV, "3", 1);
    EXPECT_EQ(scale_setting_from_environment().factor, 3);
    unsetenv(SCALE_ENV);
    EXPECT_EQ(scale_setting_from_environment().mode, ScaleMode::automatic);
}

TEST(AspectSetting, TallPixelsOnlyFor8To5PicturesAndOnlyWhenAsked) {
    const AspectMode S = AspectMode::square, T = AspectMode::four_three;
    // Only the exact text 4:3, with blanks around it allowed, turns tall pixels on. Every other
    // text here gives square pixels, even a plausible ratio such as 16:9 or a trailing colon.
    const struct {
        const char* text;
        AspectMode mode;
    } texts[] = {{nullptr, S}, {"", S}, {"4:3", T}, {" 4:3\n", T}, {"1:1", S}, {"4:3:", S}, {"43", S}, {"16:9", S}};
    for (const auto& c : texts) EXPECT_EQ(parse_aspect_setting(c.text), c.mode) << (c.text ? c.text : "(null)");
    // A picture of 8:5 shape grows by 6/5 when tall pixels are asked for, so 200 lines become 240
    // and 400 become 480. Other shapes keep their height even then, as 640 x 350 does. An empty
    // picture stays at 0 and a huge one is held at 2^20.
    const struct {
        int32_t width, height;
        AspectMode mode;
        int32_t shown;
    } heights[] = {
        {320, 200, T, 240}, {640, 400, T, 480}, {320, 200, S, 200}, {640, 480, T, 480},
        {640, 350, T, 350}, {1280, 1024, T, 1024}, {0, 0, T, 0},   {INT32_MAX, INT32_MAX, T, 1 << 20},
    };
    for (const auto& c : heights)
        EXPECT_EQ(aspect_height(c.width, c.height, c.mode), c.shown) << c.width << "x" << c.height;
    setenv(ASPECT_ENV, "4:3", 1);
    EXPECT_EQ(aspect_setting_from_environment(), T);
    unsetenv(ASPECT_ENV);
    EXPECT_EQ(aspect_setting_from_environment(), S);

    // 320 x 200 with tall pixels on full HD: planned as 320 x 240, at factor 4 (1280 x 960); each
    // page line takes 5, 5, 5, 5, 4 display lines, over and over, and the pointer maps back.
    const WindowPlan plan = plan_window({ScaleMode::automatic, 0}, 320, 240, {0, 0, 1920, 1080}, {});
    // Factor 5 is out because 240 * 5 = 1200 lines do not fit into 1080.
    EXPECT_EQ(plan.client_width, 1280);
    EXPECT_EQ(plan.client_height, 960);
    // The place is computed from the shape as shown, 320 x 240, but the lines and the pointer
    // below are mapped with the real 200 rows. Mixing the two up would stretch the picture wrongly
    // or point at rows that do not exist.
    const PixelRect placed = place_picture(320, 240, 1280, 960, true);
    EXPECT_EQ(placed.height, 960);
    std::vector<int32_t> lines(200, 0);
    for (int32_t y = 0; y < placed.height; ++y) ++lines[scaled_source_index(y, 200, placed.height)];
    for (int32_t row = 0; row < 200; ++row) EXPECT_EQ(lines[row], row % 5 == 4 ? 4 : 5) << "row " << row;
    // No valid result is -1, so an output that was never written shows up as a failure.
    int32_t px = -1, py = -1;
    EXPECT_TRUE(window_to_picture(placed, 320, 200, 700, 959, &px, &py));
    EXPECT_EQ(px, 175);
    EXPECT_EQ(py, 199);
    EXPECT_TRUE(window_to_picture(placed, 320, 200, 0, 24, &px, &py));
    EXPECT_EQ(py, 5);  // lines 0..23 show rows 0..4 (5 + 5 + 5 + 5 + 4)
}

// The frame extents are given as left, right, top, bottom, and the expected position is that of
// the frame's outer corner, not of the client area. In the second case the outer size is 1282 x
// 985, so x is (1920 - 1282) / 2 = 319 and y is 30 + (1050 - 985) / 2 = 62, rounded down.
TEST(ScaleRules, WindowPlans) {
    struct Case {
        const char* what;
        ScaleSetting setting;
        int32_t width, height;
        PixelRect work;
        FrameExtents frame;
        int32_t client_w, client_h, frame_x, frame_y;
    };
    const ScaleSetting A{ScaleMode::automatic, 0}, FIT{ScaleMode::fit, 0};
    const auto fixed = [](int32_t n) { return ScaleSetting{ScaleMode::fixed, n}; };
    // The odd records pin down the fallbacks. An empty picture counts as 1 x 1, and the automatic
    // factor is then free to reach 1080, since 1080 x 1080 covers 56 % of the area. Where nothing
    // fits, the client area is still 1 x 1. Scaling down keeps the shape: 748 lines left under a
    // 20-line title give 748 * 1280 / 1024 = 935 columns. Sizes and positions are held at 2^20 in
    // magnitude so that sums stay within 32 bits.
    const Case cases[] = {
        {"full HD, no frame", A, 640, 480, {0, 0, 1920, 1080}, {}, 1280, 960, 320, 60},
        {"full HD, panel and frame", A, 640, 480, {0, 30, 1920, 1050}, {1, 1, 24, 1}, 1280, 960, 319, 62},
        {"1024x768: factor 1", A, 640, 480, {0, 0, 1024, 768}, {0, 0, 20, 0}, 640, 480, 192, 134},
        {"larger than the work area: scaled down", A, 1280, 1024, {0, 0, 1024, 768}, {0, 0, 20, 0}, 935, 748, 44, 0},
        {"4K", A, 640, 480, {0, 0, 3840, 2160}, {}, 2560, 1920, 640, 120},
        {"fixed 1", fixed(1), 640, 480, {0, 0, 1920, 1080}, {}, 640, 480, 640, 300},
        {"fixed 3 larger than the area: largest that fits", fixed(3), 640, 480, {0, 0, 1920, 1080}, {}, 1280, 960,
         320, 60},
        {"fixed 2 on 4K", fixed(2), 640, 480, {0, 0, 3840, 2160}, {}, 1280, 960, 1280, 600},
        {"fit", FIT, 640, 480, {0, 0, 1920, 1080}, {}, 1440, 1080, 240, 0},
        {"fit 320x200", FIT, 320, 200, {0, 0, 1920, 1080}, {}, 1728, 1080, 96, 0},
        {"work area off the origin", A, 640, 480, {1920, 100, 1280, 1024}, {}, 640, 480, 2240, 372},
        // The automatic factor's window covers at most three quarters of the work area.
        {"320x200 on full HD: 4, not 5 (1600x1000 covers 77 %)", A, 320, 200, {0, 0, 1920, 1080}, {}, 1280, 800,
         320, 140},
        {"640x480 on 1280x1024: 1, 2 would cover 94 %", A, 640, 480, {0, 0, 1280, 1024}, {}, 640, 480, 320, 272},
        {"640x400 on 1920x1200: 2 (3 would cover all of it)", A, 640, 400, {0, 0, 1920, 1200}, {}, 1280, 800, 320, 200},
        {"the frame counts: 2 would cover 66 % without it, 76 % with it", A, 640, 480, {0, 0, 1700, 1100},
         {30, 30, 80, 20}, 640, 480, 500, 260},
        {"factor 1 even above the share, since it fits", A, 800, 600, {0, 0, 900, 700}, {}, 800, 600, 50, 50},
        {"no work area", A, 640, 480, {0, 0, 0, 0}, {}, 1, 1, 0, 0},
        {"frame larger than the area", A, 640, 480, {0, 0, 100, 100}, {200, 200, 200, 200}, 1, 1, 0, 0},
        {"negative frame counts as none", A, 640, 480, {0, 0, 1920, 1080}, {-50, -50, -50, -50}, 1280, 960, 320,
         60},
        {"empty picture", A, 0, -5, {0, 0, 1920, 1080}, {}, 1080, 1080, 420, 0},
        {"bad fixed factor in the record", fixed(-7), 640, 480, {0, 0, 1920, 1080}, {}, 640, 480, 640, 300},
        {"huge everything", A, INT32_MAX, INT32_MAX, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {}, 1 << 20,
         1 << 20, -(1 << 20), -(1 << 20)},
    };
    for (const Case& c : cases) {
        const WindowPlan p = plan_window(c.setting, c.width, c.height, c.work, c.frame);
        EXPECT_EQ(p.client_width, c.client_w) << c.what;
        EXPECT_EQ(p.client_height, c.client_h) << c.what;
        EXPECT_EQ(p.frame_x, c.frame_x) << c.what;
        EXPECT_EQ(p.frame_y, c.frame_y) << c.what;
        // A fresh plan has no borders inside the window: the picture fills the client area in
        // every case, also when scaled down.
        EXPECT_EQ(p.picture_width, p.client_width) << c.what;
        EXPECT_EQ(p.picture_height, p.client_height) << c.what;
    }
}

// Whatever the desktop, the window and its frame lie inside the work area, and an integer factor
// is exact.
TEST(ScaleRules, WindowAlwaysInsideTheWorkArea) {
    // The last two areas lie on either side of a limit: a 640 x 480 picture without a frame fits
    // the first exactly once and misses the second by one pixel each way, so it has to be scaled
    // down there. Two others start off the origin, to catch a plan that forgets to add it.
    const PixelRect areas[] = {{0, 0, 1920, 1080}, {0, 0, 1024, 768}, {0, 27, 1366, 741}, {50, 0, 800, 600},
                               {0, 0, 3840, 2160}, {0, 0, 640, 480}, {0, 0, 639, 479}};
    const FrameExtents frames[] = {{}, {1, 1, 24, 1}, {4, 4, 30, 4}};
    const ScaleSetting settings[] = {{ScaleMode::automatic, 0}, {ScaleMode::fit, 0}, {ScaleMode::fixed, 1},
                                     {ScaleMode::fixed, 5}};
    const int32_t sizes[][2] = {{640, 480}, {320, 200}, {1280, 1024}, {800, 600}};
    for (const PixelRect& a : areas)
        for (const FrameExtents& f : frames)
            for (const ScaleSetting& s : settings)
                for (const auto& size : sizes) {
                    const WindowPlan p = plan_window(s, size[0], size[1], a, f);
                    SCOPED_TRACE(testing::Message() << a.width << "x" << a.height << " picture " << size[0] << "x"
                                                    << size[1] << " mode " << static_cast<int>(s.mode));
                    EXPECT_GE(p.frame_x, a.x);
                    EXPECT_GE(p.frame_y, a.y);
                    // The plan gives the frame's outer left edge, so both extents and the client
                    // width are added to reach the outer right edge.
                    EXPECT_LE(p.frame_x + f.left + p.client_width + f.right, a.x + a.width);
                    EXPECT_LE(p.frame_y + f.top + p.client_height + f.bottom, a.y + a.height);
                    // A whole factor is only promised when the picture and its frame fit at factor
                    // 1. Below that the plan shrinks by any ratio, and the fit mode uses any ratio
                    // at all times, so both are left out of the check.
                    const bool fits_once = size[0] + f.left + f.right <= a.width && size[1] + f.top + f.bottom <= a.height;
                    if (fits_once && s.mode != ScaleMode::fit) {
                        EXPECT_EQ(p.client_width % size[0], 0);
                        // Both directions must use the same factor, or the pixels would not stay
                        // square.
                        EXPECT_EQ(p.client_width / size[0], p.client_height / size[1]);
                    }
                }
}

// Unlike the window plan, this takes the largest factor that fits, with no three-quarters limit:
// 1280 x 960 is filled completely at factor 2. Even with whole factors asked for, a client area
// too small for factor 1 gets a shrunk picture: 600 x 400 gives 400 * 640 / 480 = 533 columns,
// centred at (600 - 533) / 2 = 33.
TEST(ScaleRules, PicturePlaces) {
    struct Case {
        int32_t client_w, client_h;
        bool integer_only;
        PixelRect expected;
    };
    // A side never shrinks to nothing while the client area has room: 1 x 1 would give 0.75 lines
    // and gets 1. In the last record 2^20 / 640 gives factor 1638, hence 1048320 x 786240, and
    // half of what is left on each side is the offset.
    const Case cases[] = {
        {1280, 960, true, {0, 0, 1280, 960}},        {1920, 1080, true, {320, 60, 1280, 960}},
        {1920, 1080, false, {240, 0, 1440, 1080}},   {1000, 1000, true, {180, 260, 640, 480}},
        {1000, 1000, false, {0, 125, 1000, 750}},    {600, 400, true, {33, 0, 533, 400}},
        {0, 100, true, {0, 0, 0, 0}},                {-5, 100, false, {0, 0, 0, 0}},
        {1, 1, true, {0, 0, 1, 1}},                  {1, 100000, true, {0, 49999, 1, 1}},
        {INT32_MAX, INT32_MAX, true, {128, 131168, 1048320, 786240}},  // sizes held at 2^20
    };
    for (const Case& c : cases) {
        const PixelRect r = place_picture(640, 480, c.client_w, c.client_h, c.integer_only);
        SCOPED_TRACE(testing::Message() << c.client_w << "x" << c.client_h << (c.integer_only ? " integer" : " fit"));
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
    const PixelRect none = place_picture(0, 480, 1920, 1080, true);
    EXPECT_EQ(none.width, 0);
}

// A position outside the picture returns false but still delivers the nearest pixel, for example
// 1600,500 gives column 639 and row (500 - 60) / 2 = 220. This lets a caller follow a pointer that
// has left the picture.
TEST(ScaleRules, WindowPositionsToPagePixels) {
    struct Case {
        PixelRect placed;
        int32_t x, y;
        bool inside;
        int32_t px, py;
    };
    // The third place is smaller than the picture, so some pixels have no window position: its
    // last column maps to 532 * 640 / 533 = 638, and column 639 is never reached.
    const PixelRect twice{320, 60, 1280, 960}, fit{240, 0, 1440, 1080}, down{33, 0, 533, 400};
    // INT32_MIN and INT32_MAX are there because subtracting the picture's offset from them, or
    // scaling the result, would overflow 32 bits.
    const Case cases[] = {
        {twice, 320, 60, true, 0, 0},      {twice, 321, 61, true, 0, 0},      {twice, 322, 62, true, 1, 1},
        {twice, 1599, 1019, true, 639, 479}, {twice, 319, 59, false, 0, 0},   {twice, 1600, 500, false, 639, 220},
        {twice, INT32_MIN, INT32_MAX, false, 0, 479},                         {fit, 240 + 1439, 1079, true, 639, 479},
        {fit, 240 + 3, 3, true, 1, 1},     {down, 33, 0, true, 0, 0},         {down, 33 + 532, 399, true, 638, 478},
        {{0, 0, 0, 0}, 5, 5, false, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t px = -1, py = -1;
        EXPECT_EQ(window_to_picture(c.placed, 640, 480, c.x, c.y, &px, &py), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(px, c.px) << c.x << "," << c.y;
        EXPECT_EQ(py, c.py) << c.x << "," << c.y;
    }
    // Moving the pointer onto a pixel and reading it back gives that pixel at every enlarging scale.
    for (const PixelRect& placed : {twice, fit, PixelRect{0, 0, 640, 480}, PixelRect{7, 9, 1920, 1440}}) {
        // One loop covers both directions, as x % 480 takes every row at least once. The shrunk
        // place is absent from this list because several pixels share one window position there
        // and the way back cannot be exact.
        for (int32_t x = 0; x < 640; ++x) {
            int32_t wx = 0, wy = 0, px = -1, py = -1;
            picture_to_window(placed, 640, 480, x, x % 480, &wx, &wy);
            ASSERT_TRUE(window_to_picture(placed, 640, 480, wx, wy, &px, &py));
            ASSERT_EQ(px, x);
            ASSERT_EQ(py, x % 480);
        }
    }
    int32_t wx = 0, wy = 0;
    picture_to_window(twice, 640, 480, 1, 1, &wx, &wy);
    EXPECT_EQ(wx, 322);  // of the block 322..323, the first middle pixel
    // A pixel outside the picture is held to its edge before it is mapped: column 0 gives 320, and
    // row 479 gives 60 + 479 * 2 = 1018.
    picture_to_window(twice, 640, 480, -100, 100000, &wx, &wy);
    EXPECT_EQ(wx, 320);
    EXPECT_EQ(wy, 60 + 958);
}

// The scaler against the rule written out: destination (c, r) shows source (c * sw / w, r * sh / h).
TEST(PictureScaler, MatchesNearestNeighbourByteForByte) {
    struct Case {
        int32_t sw, sh, w, h, bytes;
    };
    // Covers whole factors 1 to 5 and 9, different factors across and down (74 x 69), uneven
    // enlargement, shrinking (20 x 11) and every pixel size from 1 to 4 bytes.
    const Case cases[] = {
        {37, 23, 37, 23, 4},  {37, 23, 74, 46, 4},  {37, 23, 111, 69, 4}, {37, 23, 148, 92, 4}, {37, 23, 185, 115, 4},
        {37, 23, 333, 207, 4}, {37, 23, 50, 31, 4}, {37, 23, 20, 11, 4},  {37, 23, 74, 46, 3},  {37, 23, 74, 69, 2},
        {37, 23, 55, 40, 3},  {37, 23, 74, 46, 1},  {37, 23, 60, 50, 1}, {640, 480, 1440, 1080, 4},
    };
    // The fixed seed gives the same bytes on every run, so a mismatch can be reproduced.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.w << "x" << c.h << " bytes " << c.bytes);
        // The source rows end in 5 spare bytes and the destination rows in 12. A scaler that took
        // rows as following each other directly, or relied on aligned source rows, would produce
        // wrong pixels.
        const int32_t source_pitch = c.sw * c.bytes + 5, pitch = c.w * c.bytes + 12;
        std::vector<uint8_t> source(static_cast<size_t>(source_pitch * c.sh));
        for (uint8_t& b : source) b = static_cast<uint8_t>(random());
        std::vector<uint8_t> out(static_cast<size_t>(pitch * c.h), 0xA5);
        PictureScaler scaler;
        ASSERT_TRUE(scaler_setup(scaler, c.sw, c.sh, c.w, c.h, c.bytes));
        // No level is chosen here, so this checks the scaler in the state that setup leaves it in.
        const PixelRect written = scaler_run(scaler, source.data(), source_pitch, out.data(), pitch, {0, 0, c.sw, c.sh});
        EXPECT_EQ(written.width, c.w);
        EXPECT_EQ(written.height, c.h);
        for (int32_t r = 0; r < c.h; ++r) {
            for (int32_t x = 0; x < c.w; ++x) {
                // The rule is written out with plain integer division instead of calling the
                // scaler's own index function, so an error there cannot hide in both. From 37 to
                // 50 columns, x = 1 gives 37 / 50 = 0 and x = 2 gives 74 / 50 = 1.
                const uint8_t* want = &source[static_cast<size_t>((r * c.sh / c.h) * source_pitch + (x * c.sw / c.w) * c.bytes)];
                ASSERT_EQ(std::memcmp(&out[static_cast<size_t>(r * pitch + x * c.bytes)], want, static_cast<size_t>(c.bytes)), 0)
                    << "pixel " << x << "," << r;
            }
            // The padding after each row must keep its fill value, which catches a writer that
            // runs past the row's end.
            for (int32_t k = c.w * c.bytes; k < pitch; ++k) ASSERT_EQ(out[static_cast<size_t>(r * pitch + k)], 0xA5);
        }
    }
}

// Only the destination of a changed rectangle is written; the rest keeps what it held.
TEST(PictureScaler, WritesOnlyWhatShowsTheChangedRectangle) {
    const int32_t sw = 40, sh = 30;
    // One constant source value against a zeroed destination shows only where the scaler wrote,
    // which is all this test asks.
    std::vector<uint8_t> source(static_cast<size_t>(sw * sh * 4), 0x11);
    for (const int32_t factor : {1, 2, 3, 5}) {
        const int32_t w = sw * factor, h = sh * factor;
        std::vector<uint8_t> out(static_cast<size_t>(w * h * 4), 0);
        PictureScaler scaler;
        ASSERT_TRUE(scaler_setup(scaler, sw, sh, w, h, 4));
        const PixelRect written = scaler_run(scaler, source.data(), sw * 4, out.data(), w * 4, {3, 5, 7, 2});
        // At whole factors the written rectangle is the changed one multiplied out: at factor 5,
        // {3, 5, 7, 2} becomes {15, 25, 35, 10}.
        EXPECT_EQ(written.x, 3 * factor);
        EXPECT_EQ(written.y, 5 * factor);
        EXPECT_EQ(written.width, 7 * factor);
        EXPECT_EQ(written.height, 2 * factor);
        for (int32_t r = 0; r < h; ++r)
            for (int32_t x = 0; x < w; ++x) {
                const bool inside = x >= written.x && x < written.x + written.width && r >= written.y &&
                                    r < written.y + written.height;
                ASSERT_EQ(out[static_cast<size_t>((r * w + x) * 4)], inside ? 0x11 : 0) << factor << ": " << x << "," << r;
            }
    }
}

TEST(PictureScaler, BadArgumentsDrawNothing) {
    PictureScaler scaler;
    EXPECT_FALSE(scaler_setup(scaler, 0, 10, 10, 10, 4));
    EXPECT_FALSE(scaler_setup(scaler, 10, 10, -1, 10, 4));
    EXPECT_FALSE(scaler_setup(scaler, 10, 10, 10, 10, 0));
    EXPECT_FALSE(scaler_setup(scaler, 10, 10, 10, 10, 5));
    EXPECT_FALSE(scaler_setup(scaler, 10, 10, 1 << 20, 10, 4));
    uint8_t pixel[4] = {};
    // After a refused setup the scaler must draw nothing and report an empty rectangle, so a
    // caller that goes on regardless does no harm to its buffers.
    const PixelRect none = scaler_run(scaler, pixel, 4, pixel, 4, {0, 0, 1, 1});
    EXPECT_EQ(none.width, 0);
    std::vector<uint8_t> source(10 * 10 * 4, 1), out(20 * 20 * 4, 0);
    // The same object becomes usable once a setup succeeds; earlier refusals leave no trace.
    ASSERT_TRUE(scaler_setup(scaler, 10, 10, 20, 20, 4));
    // In turn: a rectangle that ends before the picture starts, one whose right edge overflows 32
    // bits if added plainly, a negative width, and one that begins just past the last pixel.
    for (const PixelRect r : {PixelRect{-5, -5, 3, 3}, PixelRect{INT32_MAX, 0, INT32_MAX, 10},
                              PixelRect{0, 0, -4, 10}, PixelRect{10, 10, 1, 1}})
        EXPECT_EQ(scaler_run(scaler, source.data(), 40, out.data(), 80, r).width, 0);
    const PixelRect all = scaler_run(scaler, source.data(), 40, out.data(), 80, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
    EXPECT_EQ(all.width, 0);  // the rectangle ends at -1
    // A rectangle that reaches over all edges is clipped to the 10 x 10 source, so the whole 20 x
    // 20 destination is written.
    const PixelRect whole = scaler_run(scaler, source.data(), 40, out.data(), 80, {-100, -100, 1000, 1000});
    EXPECT_EQ(whole.width, 20);
    EXPECT_EQ(whole.height, 20);
}

}  // namespace
