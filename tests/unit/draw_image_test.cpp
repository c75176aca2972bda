// Off-screen images: each drawing call aimed at an image draws there exactly what it draws on a
// page of the same size and leaves the page alone, at every depth, clipped to the image and its
// own view; images are blocks; handles are checked; files round-trip; the scaled put against a
// nearest-pixel reference, mirrored, transparent, clipped.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "draw_fixture.h"
#include "pscreen/draw.h"
#include "pscreen/errors.h"
#include "pscreen/image.h"
#include "pscreen/pixels.h"
#include "pscreen/text.h"

namespace {

using namespace draw_test;
using screen_test::rec;

// Images are reached here through their handles: a handle is the address of the block itself, so
// the helpers read header and pixels straight from memory instead of asking the library. The
// fixture owns each handle put into made_ and frees it at the end of the test. A test that frees
// an image itself has to call forget, and one that gets an image from elsewhere than make has to
// call keep.
class OffscreenTest : public DrawTest {
protected:
    // The images go before the base class tears down. Tests that close their screen in a loop
    // leave one image per depth behind, and all of them are freed here, after their screens have
    // gone.
    void TearDown() override {
        for (const uintptr_t i : made_) screen_image_free(i);
        DrawTest::TearDown();
    }
    // A refused creation gives 0, which is handed on to the test but not recorded, so TearDown
    // never frees a 0 handle.
    uintptr_t make(int32_t w, int32_t h) {
        const uintptr_t i = screen_image_create(w, h);
        if (i) made_.push_back(i);
        return i;
    }
    void keep(uintptr_t i) { made_.push_back(i); }
    // Needed after a test has freed an image itself. Otherwise TearDown would free the same handle
    // a second time.
    void forget(uintptr_t i) { made_.erase(std::remove(made_.begin(), made_.end(), i), made_.end()); }
    // Reads the header's field k, an int32 at byte 4 * k: 0 is the width, 1 the height and 2 the
    // depth in bits.
    static int32_t header(uintptr_t i, int k) {
        int32_t v;
        std::memcpy(&v, reinterpret_cast<const uint8_t*>(i) + 4 * k, 4);
        return v;
    }
    // Pixels follow the 12 header bytes row by row with no padding. In an image 37 wide at 4 bytes
    // a pixel, (2, 1) lies at 12 + (1 * 37 + 2) * 4 = 168. The pixel size comes from the open
    // screen and not from the block, so a screen of the image's own depth must be open.
    static uint32_t image_value(uintptr_t i, int64_t x, int64_t y) {
        const int64_t bpp = current_context->bytes_per_pixel;
        // Starts at 0 because the copy below fills only the pixel's own bytes, and the rest must
        // not hold noise when values are compared.
        uint32_t v = 0;
        std::memcpy(&v, reinterpret_cast<const uint8_t*>(i) + 12 + (y * header(i, 0) + x) * bpp,
                    static_cast<size_t>(bpp));
        return v;
    }
    // Lists the pixels row by row from the top, the same order as a page snapshot, so the two
    // vectors can be compared directly.
    static std::vector<uint32_t> image_values(uintptr_t i) {
        std::vector<uint32_t> out;
        for (int64_t y = 0; y < header(i, 1); ++y)
            for (int64_t x = 0; x < header(i, 0); ++x) out.push_back(image_value(i, x, y));
        return out;
    }
    // Zeroes the work page over height * pitch bytes, which covers whole rows including whatever
    // lies between the width and the pitch.
    static void blank_page() {
        const GraphicsContext* ctx = current_context;
        fill_page(ctx->work_page, 0);
        std::memset(ctx->pages[ctx->work_page], 0, static_cast<size_t>(ctx->height) * ctx->pitch);
    }

private:
    std::vector<uintptr_t> made_;
};

// One drawing call that can be run twice, first on the page and then on an image. Library calls
// without a target parameter ignore the handle and draw wherever screen_set_target points.
struct Call {
    const char* what;
    std::function<void(uintptr_t, uint32_t)> draw;  // the target screen_line is given, the colour
};

// Each entry puts back the state it changes (pattern, write mode, background, view), because the
// entries run one after another on the same screen and each runs twice. The arrays are static
// since the lambdas still use them after this function has returned.
std::vector<Call> calls() {
    static const float star[] = {30, 2, 50, 60, 2, 22, 62, 22, 14, 60};
    static const uint8_t rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    return {
        {"line", [](uintptr_t t, uint32_t c) { screen_line(t, -20, 4, 200, 90, c, PSCREEN_LINE, PSCREEN_STYLE_SOLID, 0); }},
        {"box", [](uintptr_t t, uint32_t c) { screen_line(t, 5, 6, 140, 300, c, PSCREEN_BOX, 0xF0F0, 0); }},
        {"filled box", [](uintptr_t t, uint32_t c) { screen_line(t, 9, 8, 30, 20, c, PSCREEN_BOX_FILLED, 0xFFFF, 0); }},
        {"ellipse", [](uintptr_t, uint32_t c) { screen_ellipse(60, 25, 70, 21, c, 1); }},
        {"pie", [](uintptr_t, uint32_t c) { screen_arc(30, 25, 18, 12, 30, 250, c, PSCREEN_PIE_FILLED); }},
        {"polygon", [](uintptr_t, uint32_t c) { screen_polygon(star, 5, c, 1); }},
        {"text", [](uintptr_t, uint32_t c) { screen_draw_text(3, 40, "image", c, 1, PSCREEN_TEXT_8X14 | PSCREEN_TEXT_SCALE(2)); }},
        {"pixel", [](uintptr_t, uint32_t c) { screen_set_pixel(17, 19, c); }},
        {"flood fill",
         [](uintptr_t t, uint32_t c) {
             // The box is the border the fill stops at. The fill colour c ^ 1 differs from it in
             // the lowest bit, so the two stay distinct at every depth, even with one bit per
             // pixel.
             screen_line(t, 10, 10, 50, 40, c, PSCREEN_BOX, PSCREEN_STYLE_SOLID, 0);
             screen_flood_fill(20, 20, c ^ 1, c);
         }},
        {"pattern",
         [](uintptr_t, uint32_t c) {
             screen_set_fill_pattern(rows, c, 1);
             screen_ellipse(40, 40, 30, 20, c, 1);
             screen_set_fill_pattern(nullptr, 0, 0);
         }},
        {"xor",
         [](uintptr_t t, uint32_t c) {
             // On zeros the filled box gives 0 ^ c = c. The outline inside it then gives c ^ c =
             // 0, so it shows as a hole in the box.
             screen_set_write_mode(PSCREEN_PUT_XOR);
             screen_line(t, 0, 0, 63, 47, c, PSCREEN_BOX_FILLED, 0xFFFF, 0);
             screen_line(t, 10, 10, 40, 40, c, PSCREEN_BOX, 0xFFFF, 0);
             screen_set_write_mode(PSCREEN_PUT_COPY);
         }},
        {"clear",
         [](uintptr_t, uint32_t) {
             // A clear to 0 could not be told from a blank page, so the background is something
             // else for this one call.
             screen_set_color(-1, 0x818181);
             screen_clear(PSCREEN_CLEAR_PAGE);
             screen_set_color(-1, 0);
         }},
        {"view",
         [](uintptr_t t, uint32_t c) {
             // The view is filled with 2 and framed with 3. The clear then wipes the fill and the
             // line back to the background 0, so what is left to compare is the frame just outside
             // the view.
             screen_set_view(5, 5, 40, 30, 2, 3, 0);
             screen_line(t, 0, 0, 100, 100, c, PSCREEN_LINE, PSCREEN_STYLE_SOLID, 0);
             screen_clear(PSCREEN_CLEAR_VIEW);
             screen_reset_view();
         }},
    };
}

TEST_F(OffscreenTest, EveryDrawingCallDrawsIntoTheTargetWhatItDrawsOnAPageAtEveryDepth) {
    for (const int32_t depth : ALL_DEPTHS) {
        open_any_depth(depth);
        const GraphicsContext* ctx = current_context;
        const uint32_t c = colour_for(depth) & ctx->color_mask;
        // As large as the page, so both runs are clipped at the same edges and their pixel lists
        // have the same length.
        const uintptr_t image = make(ctx->width, ctx->height);
        ASSERT_NE(image, 0u);
        for (const Call& call : calls()) {
            SCOPED_TRACE(std::string(call.what) + ", depth " + std::to_string(depth));
            blank_page();
            call.draw(0, c);
            const std::vector<uint32_t> on_page = snapshot();
            // Guards the comparison below: a call that drew nothing would match an empty image and
            // prove nothing.
            ASSERT_NE(on_page, std::vector<uint32_t>(on_page.size(), 0u));
            // The page is blanked again so that anything found on it after the second run must
            // have come from a call aimed at the image.
            blank_page();
            screen_set_target(image);
            // One image serves all the calls of a depth, so it is cleared to 0 before each of
            // them. The clear paints the background colour, which therefore has to be 0 first.
            screen_set_color(-1, 0);
            screen_clear(PSCREEN_CLEAR_PAGE);  // the whole image
            call.draw(image, c);  // screen_line is given the image: 0 would make the page the target
            screen_set_target(0);
            EXPECT_EQ(image_values(image), on_page);
            EXPECT_TRUE(painted().empty());
        }
        screen_close();
    }
}

TEST_F(OffscreenTest, AnImageIsABlockClippedToItselfWithItsOwnView) {
    open_recorded();
    const uintptr_t image = make(30, 20);
    ASSERT_NE(image, 0u);
    EXPECT_EQ(header(image, 0), 30);
    EXPECT_EQ(header(image, 1), 20);
    EXPECT_EQ(header(image, 2), 8);
    EXPECT_EQ(image_values(image), std::vector<uint32_t>(600, 0u));
    // Set while the page is the target, and unlike any view the image gets, so the checks below
    // can tell which of the two views is in force.
    screen_set_view(100, 100, 199, 199, -1, -1, 0);
    screen_set_target(image);
    EXPECT_EQ(current_context->view_width, 30);  // an image starts with a view of all of it
    // Forgets what the page's own drawing has marked, so that marks found after the next line
    // could only come from drawing into the image.
    clear_marks();
    forget_calls();
    screen_line(image, -1000, -1000, 1000, 1000, 7, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, 0);
    EXPECT_EQ(image_values(image), std::vector<uint32_t>(600, 7u));
    EXPECT_TRUE(marked_runs().empty());  // an image is never shown
    // Fills columns 2 to 9 and rows 3 to 8 of the image with 1. The border of -1 draws no frame,
    // which is why (1, 3) still holds 7 further down.
    screen_set_view(2, 3, 9, 8, 1, -1, 0);
    screen_set_target(0);
    EXPECT_EQ(current_context->view_x, 100);  // the page's view came back
    EXPECT_EQ(current_context->view_width, 100);
    screen_set_target(image);
    EXPECT_EQ(current_context->view_x, 2);  // and so does the image's
    screen_set_target(0);
    screen_reset_view();
    EXPECT_EQ(image_value(image, 2, 3), 1u);
    EXPECT_EQ(image_value(image, 1, 3), 7u);
    // The image goes on the page as a block, in any mode.
    screen_put_block(10, 10, reinterpret_cast<const void*>(image), PSCREEN_PUT_COPY);
    // The image's corner lands on (10, 10), so its pixel (2, 3) is found at (12, 13) and its last
    // one, (29, 19), at (39, 29). (40, 30) is the first pixel diagonally past the block.
    EXPECT_EQ(pixel(0, 10, 10), 7);
    EXPECT_EQ(pixel(0, 12, 13), 1);
    EXPECT_EQ(pixel(0, 39, 29), 7);
    EXPECT_EQ(pixel(0, 40, 30), 0);
    // A block got from the page into an image of its size.
    screen_line(0, 0, 0, 29, 19, 4, PSCREEN_LINE, PSCREEN_STYLE_SOLID, 0);
    EXPECT_EQ(screen_get_block(0, 0, 29, 19, reinterpret_cast<void*>(image), screen_block_size(30, 20)), 0);
    EXPECT_EQ(image_value(image, 29, 19), 4u);
    // Text at the cursor stays on the work page.
    screen_set_target(image);
    // Rows count from 1 and are 16 pixels high, so row 20 starts at y = 19 * 16 = 304. Character
    // 0xDB is the full block, so y = 312, in the middle of the cell, must be painted.
    screen_locate(20, 1);
    screen_puts("\xDB");
    screen_set_target(0);
    EXPECT_NE(pixel(0, 0, 19 * 16 + 8), 0);
}

TEST_F(OffscreenTest, TheLinesTargetSetsTheTargetAndAPutIntoItselfReadsTheOldPixels) {
    open_depth(8);
    const uintptr_t image = make(16, 16);
    for (int64_t y = 0; y < 16; ++y)
        for (int64_t x = 0; x < 16; ++x) {
            screen_set_target(image);
            // The values y * 16 + x run from 0 to 255 without repeating, so a pixel copied to the
            // wrong place is noticed.
            screen_set_pixel(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<uint32_t>(y * 16 + x));
        }
    screen_set_target(0);
    // The page is the target at this point. Naming the image in the call is enough to switch to
    // it.
    screen_line(image, 0, 0, 3, 0, 255, PSCREEN_LINE, PSCREEN_STYLE_SOLID, 0);
    EXPECT_EQ(current_context->target != nullptr, true);  // the line left the image the target
    EXPECT_EQ(image_value(image, 2, 0), 255u);
    screen_put_block(0, 0, nullptr, 0);  // refused, no change
    const std::vector<uint32_t> before = image_values(image);
    // Source and destination overlap. (6, 4) must receive the old (3, 2), which was 2 * 16 + 3 =
    // 35, yet the put itself changes (3, 2) to 255, the old (0, 0). Reading pixels while they are
    // being overwritten would therefore give wrong values. The three columns and two rows that
    // stick out of the image are cut off.
    screen_put_block(3, 2, reinterpret_cast<const void*>(image), PSCREEN_PUT_COPY);
    for (int64_t y = 2; y < 16; ++y)
        for (int64_t x = 3; x < 16; ++x)
            ASSERT_EQ(image_value(image, x, y), before[(y - 2) * 16 + (x - 3)]) << x << ", " << y;
    EXPECT_EQ(screen_get_pixel(0, 0), 255u);  // read from the image
    screen_line(0, 0, 0, 0, 0, 9, PSCREEN_LINE, PSCREEN_STYLE_SOLID, 0);
    EXPECT_EQ(current_context->target, nullptr);
    EXPECT_EQ(value(0, 0), 9u);
}

TEST_F(OffscreenTest, FreedForeignAndOtherDepthHandlesAreRefused) {
    open_depth(8);
    const uintptr_t image = make(8, 8);
    // A well-formed 8 x 8 block with room for its 64 pixels. It can be refused only because
    // screen_image_create did not make it, not because of its contents.
    uint8_t block[12 + 64] = {8, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0};
    const uintptr_t foreign = reinterpret_cast<uintptr_t>(block);
    // Addresses such as 1 and the highest one cannot be read, so a handle has to be checked before
    // its header is looked at. image + 12 points into a live image and shows that only the start
    // of a block counts.
    for (const uintptr_t bad : {foreign, uintptr_t{1}, ~uintptr_t{0}, image + 12}) {
        screen_set_target(bad);
        EXPECT_EQ(pscreen_last_error(), 1);
        EXPECT_EQ(current_context->target, nullptr);
        screen_line(bad, 0, 0, 5, 5, 3, PSCREEN_LINE, PSCREEN_STYLE_SOLID, 0);
        EXPECT_EQ(pscreen_last_error(), 1);
        screen_image_free(bad);
        EXPECT_EQ(pscreen_last_error(), 1);
        EXPECT_EQ(screen_image_save(bad, "/tmp/never.png"), 1);
    }
    EXPECT_TRUE(painted().empty());
    screen_set_target(image);
    screen_image_free(image);  // freed while the target: the page is the target again
    forget(image);
    EXPECT_EQ(current_context->target, nullptr);
    EXPECT_EQ(current_context->target_width, 160);
    // The old handle must be refused like a foreign one, both as a target and for a second free.
    screen_set_target(image);
    EXPECT_EQ(pscreen_last_error(), 1);
    screen_image_free(image);
    EXPECT_EQ(pscreen_last_error(), 1);
    // Sizes that make no block, and no screen at all.
    for (const auto& [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {INT32_MAX, INT32_MAX}, {65536, 65536}})
        EXPECT_EQ(screen_image_create(w, h), 0u) << w << "x" << h;
    // An image of depth 8 on a screen of depth 32 is kept but cannot be drawn into or put.
    const uintptr_t eight = make(4, 4);
    screen_close();
    EXPECT_EQ(screen_image_create(4, 4), 0u);
    open_depth(32);
    screen_set_target(eight);
    EXPECT_EQ(pscreen_last_error(), 1);
    screen_put_block(0, 0, reinterpret_cast<const void*>(eight), PSCREEN_PUT_COPY);
    EXPECT_EQ(pscreen_last_error(), 1);
    EXPECT_EQ(screen_image_save(eight, "/tmp/never.png"), 1);
    EXPECT_TRUE(painted().empty());
}

TEST_F(OffscreenTest, SavedAndLoadedImagesKeepTheirPixelsAtEveryDepth) {
    std::mt19937 rng(5);
    // The random suffix keeps test runs at the same time from writing into each other's files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pscreen-images-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    for (const int32_t depth : {4, 8, 16, 32}) {
        open_any_depth(depth);
        // At a byte per pixel, a BMP row of 37 pixels is padded to 40 bytes. Confusing the row
        // length with the width would shear the picture.
        const uintptr_t image = make(37, 23);
        screen_set_target(image);
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) screen_set_pixel(x, y, static_cast<uint32_t>(rng()) & 0x00F8FCF8u);
        screen_set_target(0);
        for (const char* name : {"/a.png", "/a.bmp"}) {
            SCOPED_TRACE(std::string(name) + " depth " + std::to_string(depth));
            // The names begin with a slash and name + 1 skips it. Joining a path with an absolute
            // one drops the left side, so the files would otherwise land in the root folder.
            const std::string path = (folder / (name + 1)).string();
            const int32_t saved = screen_image_save(image, path.c_str());
            // A build without libpng (the Windows one) writes BMP only, and says so.
            if (saved != 0 && std::string(pscreen_error_text()).find("PNG not available") != std::string::npos) continue;
            ASSERT_EQ(saved, 0) << pscreen_error_text();
            const uintptr_t back = screen_image_load(path.c_str());
            ASSERT_NE(back, 0u) << pscreen_error_text();
            // The loaded image is a block of its own, which TearDown has to free as well.
            keep(back);
            EXPECT_EQ(header(back, 0), 37);
            EXPECT_EQ(image_values(back), image_values(image));
            // The next depth uses the same names. Without the removal a save that wrote nothing
            // could go unnoticed, because the load would find the older file.
            std::filesystem::remove(path);
        }
        EXPECT_EQ(screen_image_load("/nonexistent.png"), 0u);
        EXPECT_EQ(screen_image_save(image, nullptr), 1);
        screen_close();
    }
    std::filesystem::remove_all(folder);
}

// A nearest-pixel reference of the scaled put: destination pixel i of n takes source pixel
// floor((i + 1/2) m / n), counted from the far side when mirrored.
uint32_t scaled_source(int64_t i, int64_t n, int64_t m, bool mirrored) {
    // Twice the numerator over twice the denominator avoids the half, so the result is exact. For
    // 7 pixels shrunk to 4, i = 0 to 3 give 7/8, 21/8, 35/8 and 49/8, that is 0, 2, 4 and 6. With
    // i < n the result stays below m.
    const int64_t k = (2 * i + 1) * m / (2 * n);
    return static_cast<uint32_t>(mirrored ? m - 1 - k : k);
}

TEST_F(OffscreenTest, ScaledPutsTakeTheNearestPixelMirroredClippedAndTransparent) {
    for (const int32_t depth : {1, 8, 16, 32}) {
        open_any_depth(depth);
        const uint32_t mask = current_context->color_mask;
        const uintptr_t image = make(7, 5);
        screen_set_target(image);
        // Every third pixel is 0, so the transparent put has pixels to leave out. The others hold
        // their own index, up to 34, cut to the depth's bits.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) screen_set_pixel(x, y, static_cast<uint32_t>((x + 7 * y) % 3 == 0 ? 0 : x + 7 * y));
        screen_set_target(0);
        struct Case {
            float sx, sy;
            int32_t mode;
        };
        for (const Case& k : {Case{2, 3, PSCREEN_PUT_COPY}, Case{0.5f, 0.6f, PSCREEN_PUT_COPY}, Case{1.5f, -1, PSCREEN_PUT_XOR},
                              Case{-2.5f, 2, PSCREEN_PUT_TRANSPARENT}, Case{-1, -1, PSCREEN_PUT_COPY}}) {
            SCOPED_TRACE(std::to_string(k.sx) + " x " + std::to_string(k.sy) + " depth " + std::to_string(depth));
            // Starting from zeros lets one expected value serve every mode in the table.
            fill_page(0, 0);
            std::memset(current_context->pages[0], 0, static_cast<size_t>(current_context->height) * current_context->pitch);
            screen_set_view(0, 0, 11, 9, -1, -1, 1);  // cuts the bigger puts
            screen_put_block_scaled(2, 1, reinterpret_cast<const void*>(image), k.sx, k.sy, k.mode);
            screen_reset_view();
            // Sizes are rounded half up: a factor of 0.5 makes 7 pixels 3.5 and then 4, and -2.5
            // makes them 18. The sign only mirrors, so it is dropped here and passed on separately
            // below.
            const int64_t w = static_cast<int64_t>(std::fabs(k.sx) * 7 + 0.5), h = static_cast<int64_t>(std::fabs(k.sy) * 5 + 0.5);
            // The largest put would reach x = 19 and y = 15 without the view, so a scan of 30 x 20
            // also sees pixels that escaped the clipping.
            for (int64_t y = 0; y < 20; ++y)
                for (int64_t x = 0; x < 30; ++x) {
                    uint32_t want = 0;
                    if (x >= 2 && x < 2 + w && y >= 1 && y < 1 + h && x <= 11 && y <= 9) {
                        // Source pixels are counted from the put's own corner and its full size.
                        // Clipping must not change which source pixel a visible one takes.
                        const uint32_t s = image_value(image, scaled_source(x - 2, w, 7, k.sx < 0),
                                                       scaled_source(y - 1, h, 5, k.sy < 0));
                        want = s & mask;  // copy, XOR on 0, transparent on 0 all give the pixel
                    }
                    ASSERT_EQ(value(x, y), want) << x << ", " << y;
                }
        }
        // Not a number, the infinities and a factor that would make the image seven million pixels
        // wide are all errors.
        for (const float bad : {std::nanf(""), HUGE_VALF, -HUGE_VALF, 1e6f}) {
            screen_put_block_scaled(0, 0, reinterpret_cast<const void*>(image), bad, 1, PSCREEN_PUT_COPY);
            EXPECT_EQ(pscreen_last_error(), 1);
        }
        fill_page(0, 0);
        std::memset(current_context->pages[0], 0, static_cast<size_t>(current_context->height) * current_context->pitch);
        // 0.01 * 7 + 0.5 is below 1, so the width rounds to 0 and there is nothing to paint. The
        // null block after it is an error, and the page must still be empty after both.
        screen_put_block_scaled(0, 0, reinterpret_cast<const void*>(image), 0.01f, 1, PSCREEN_PUT_COPY);
        screen_put_block_scaled(0, 0, nullptr, 1, 1, PSCREEN_PUT_COPY);
        EXPECT_EQ(pscreen_last_error(), 1);
        EXPECT_TRUE(painted().empty());
        screen_close();
    }
}

}  // namespace
