// Saving and loading images on headless screens: round trips at every kind of depth, placement
// and clipping as screen_line places points, colour mapping, the palette flag, and files that are
// refused without any change to the page or the palette.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "image/bmp_writer.h"
#include "image/png_reader.h"
#include "pscreen/errors.h"
#include "pscreen/pixels.h"
#include "pscreen/image.h"
#include "screen/presentation.h"
#include "screen/screen_internal.h"
#include "screen_fixture.h"

using namespace pscreen;

namespace screen_test {
namespace {

using Bytes = std::vector<uint8_t>;

// The static directory is set up on the first call and kept for the whole process, so the same
// name gives the same path in each test. A test may therefore save under a name and read it back
// later, and the random number keeps separate runs apart.
std::string temp_path(const std::string& name) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("pscreen_image_test_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return (dir / name).string();
}

// Binary mode keeps bytes such as 0x0D 0x0A as they are on platforms that translate line ends. A
// file that cannot be opened gives an empty vector, not an error.
Bytes read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}
void write_file(const std::string& path, const Bytes& bytes) {
    // Truncation matters because tests reuse names: without it a shorter file could keep the tail
    // of a longer one.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Empty input is never a valid PNG, so the read is expected to fail in either build and the fault
// text tells the two apart. The comparison is exact, so rewording that message in the reader would
// make a build without PNG look as if it had it.
bool png_available() {
    RasterImage image;
    std::string fault;
    return read_png(Bytes{}, image, fault) || fault != "PNG not available in this build";
}

// Copies pitch times height bytes, so whatever lies between the end of a row's pixels and the next
// row is compared too. Being a copy, it stays usable after the page is cleared or the screen
// closed.
Bytes page_bytes(int pg) {
    const GraphicsContext* ctx = current_context;
    return Bytes(ctx->pages[pg], ctx->pages[pg] + static_cast<size_t>(ctx->pitch) * ctx->height);
}

// Takes 256 entries whatever the depth, so a change beyond the colours a shallow screen uses also
// shows in a comparison.
std::vector<uint32_t> screen_palette() {
    return std::vector<uint32_t>(current_context->palette, current_context->palette + 256);
}

// Fills the work page with varied pixel values valid at its depth (32 bits: top byte 0).
void fill_pattern(uint32_t seed) {
    const GraphicsContext* ctx = current_context;
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(seed);
    uint8_t* p = ctx->pages[ctx->work_page];
    for (int32_t y = 0; y < ctx->height; ++y)
        for (int32_t x = 0; x < ctx->width; ++x) {
            const uint32_t v = static_cast<uint32_t>(random()) & (ctx->depth == 32 ? 0xFFFFFFu : ctx->color_mask);
            // Copies the first bytes_per_pixel bytes of v, which are its low bytes on a
            // little-endian machine: at 16 bits, two of the four.
            std::memcpy(p + static_cast<size_t>(y) * ctx->pitch + static_cast<size_t>(x) * ctx->bytes_per_pixel, &v,
                        static_cast<size_t>(ctx->bytes_per_pixel));
        }
}

class ImageTest : public ScreenTest {
protected:
    void SetUp() override {
        // The base fixture is set up first; the PNG probe after it needs no screen.
        ScreenTest::SetUp();
        have_png_ = png_available();
#ifdef PSCREEN_TEST_PNG
        // A build that defines this macro must be able to read PNG. Without the check the PNG
        // cases would drop out unnoticed, since the tests skip them when have_png_ is false.
        ASSERT_TRUE(have_png_) << "this build has libpng, but PNG files are refused";
#endif
    }
    // The extensions this build can write.
    std::vector<std::string> extensions() const {
        if (have_png_) return {".png", ".bmp"};
        return {".bmp"};
    }
    bool have_png_ = false;
};

TEST_F(ImageTest, SavedPagesLoadBackExactlyAtDepths8_16And32) {
    for (int32_t depth : {8, 16, 32})
        for (const std::string& ext : extensions()) {
            SCOPED_TRACE("depth " + std::to_string(depth) + " " + ext);
            // An odd width brings in BMP row padding, as rows fill up to a multiple of 4 bytes: 37
            // pixels take 37 bytes at 8 bits, padded to 40, and 111 at 24 bits, padded to 112.
            ASSERT_EQ(screen_open_size(37, 23, depth, 1, SCREEN_NO_WINDOW, 0), 0);
            if (depth == 8) {
                std::vector<uint32_t> colours(256);
                // The largest product, 255 * 7919 = 2019345, is below 0xFFFFFF, so the mask cuts
                // nothing and all 256 colours differ. A swapped or lost entry then shows.
                for (uint32_t i = 0; i < 256; ++i) colours[i] = (i * 7919u) & 0xFFFFFFu;
                palette_store(0, 256, colours.data());
            }
            fill_pattern(static_cast<uint32_t>(depth));
            const Bytes before = page_bytes(0);
            const std::vector<uint32_t> palette = screen_palette();
            const std::string path = temp_path("round" + std::to_string(depth) + ext);
            ASSERT_EQ(screen_save_image(path.c_str()), 0) << pscreen_error_text();
            // Page and palette are both wiped before loading, so a load that did nothing could not
            // pass.
            screen_clear(PSCREEN_CLEAR_PAGE);
            palette_reset();
            ASSERT_EQ(screen_load_image(path.c_str(), 0, 0, PSCREEN_IMAGE_PALETTE), 0) << pscreen_error_text();
            // At depth 16 this also needs the trip through 24-bit colour to be exact: each 5 or 6
            // bit part, widened when saved, must narrow back to the same value.
            EXPECT_EQ(page_bytes(0), before);
            if (depth == 8) {
                EXPECT_EQ(screen_palette(), palette);
            }
            screen_close();
        }
}

TEST_F(ImageTest, FilesHoldThePaletteOfTheDepthOrRgb) {
    if (!have_png_) GTEST_SKIP() << "PNG not available in this build";
    struct Case {
        int32_t mode, depth;
        bool indexed;
        size_t palette_entries;
        uint8_t bmp_bits;
    };
    // At depth 4 the two formats differ: the PNG palette has 16 entries, while the BMP stores 8
    // bits per pixel. Depths 16 and 32 both become 24-bit colour with no palette.
    for (const Case& c : {Case{12, 4, true, 16, 8}, Case{18, 8, true, 256, 8}, Case{18, 16, false, 0, 24}, Case{18, 32, false, 0, 24}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " depth " + std::to_string(c.depth));
        ASSERT_EQ(screen_open(c.mode, c.depth, 1, SCREEN_NO_WINDOW, 0), 0);
        ASSERT_EQ(screen_save_image(temp_path("kind.png").c_str()), 0);
        // The upper-case extension checks that the format is chosen without regard to case.
        ASSERT_EQ(screen_save_image(temp_path("kind.BMP").c_str()), 0);
        RasterImage image;
        std::string fault;
        ASSERT_TRUE(read_png(read_file(temp_path("kind.png")), image, fault)) << fault;
        EXPECT_EQ(image.indexed, c.indexed);
        EXPECT_EQ(image.palette.size(), c.palette_entries);
        if (c.indexed) {
            // Compares as many entries as the file holds, so at depth 4 just the first 16 of the
            // screen's 256 are looked at.
            EXPECT_TRUE(std::equal(image.palette.begin(), image.palette.end(), current_context->palette));
        }
        // Byte 28 is the low byte of the bits-per-pixel field: 14 bytes of file header, then 14
        // into the info header.
        EXPECT_EQ(read_file(temp_path("kind.BMP"))[28], c.bmp_bits);
        screen_close();
    }
}

// Below depth 8 only a page byte's low bits count: bytes written through the page pointer with more
// are saved as those bits, within the file's palette of 2^depth entries, and load back as them.
TEST_F(ImageTest, BytesAboveTheDepthAreSavedAsTheirLowBits) {
    std::mt19937 random(35);
    for (const int32_t mode : {2, 1, 12})
        for (const std::string& ext : extensions()) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " " + ext);
            ASSERT_EQ(screen_open(mode, 8, 1, SCREEN_NO_WINDOW, 0), 0);
            auto* page = static_cast<uint8_t*>(screen_page_pointer());
            const size_t n = static_cast<size_t>(screen_page_pitch()) * static_cast<size_t>(current_context->height);
            Bytes want(n);
            for (size_t i = 0; i < n; ++i) {
                page[i] = static_cast<uint8_t>(random());
                // The mask comes from the open screen, not from the 8 passed to screen_open. With
                // a mask of 0x0F, a byte of 0xA7 is expected back as 0x07.
                want[i] = static_cast<uint8_t>(page[i] & current_context->color_mask);
            }
            const std::string path = temp_path("above" + ext);
            ASSERT_EQ(screen_save_image(path.c_str()), 0) << pscreen_error_text();
            screen_clear(PSCREEN_CLEAR_PAGE);
            ASSERT_EQ(screen_load_image(path.c_str(), 0, 0, 0), 0) << pscreen_error_text();
            EXPECT_EQ(page_bytes(0), want);
            screen_close();
        }
}

// A 2 x 2 indexed BMP: indices 1 2 / 3 4, palette entry i = (10i, 20i, 30i).
Bytes small_bmp() {
    RasterImage image{2, 2, true, {1, 2, 3, 4}, {}};
    // Five entries make index 4 the last valid one. Red sits in the low byte, so entry 4 is red
    // 40, green 80, blue 120. Pixels start at index 1 because the placement test finds drawn
    // pixels by their being nonzero.
    for (uint32_t i = 0; i < 5; ++i) image.palette.push_back(10 * i | (20 * i) << 8 | (30 * i) << 16);
    return encode_bmp(image);
}

TEST_F(ImageTest, PlacedAsScreenLinePlacesPointsAndClippedToThePage) {
    open_headless(18, 1);
    write_file(temp_path("small.bmp"), small_bmp());
    struct Case {
        float x, y;
        std::vector<std::pair<int, int>> written;  // pixels now nonzero
    };
    // At (-1, -1) just the bottom-right pixel, index 4, falls on the page; at (639, 479) just the
    // top-left one does. The -1e30f case lies far outside the range of int, so it must be clipped
    // and not wrap round onto the page.
    const std::vector<Case> cases = {
        {5, 7, {{5, 7}, {6, 7}, {5, 8}, {6, 8}}},
        {-1, -1, {{0, 0}}},
        {639, 479, {{639, 479}}},
        {638, -1, {{638, 0}, {639, 0}}},
        {640, 0, {}},
        {0, 480, {}},
        {-1e30f, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        fill_page(0, 0);
        ASSERT_EQ(screen_load_image(temp_path("small.bmp").c_str(), c.x, c.y, 0), 0);
        EXPECT_EQ(written(0), c.written);
    }
    // The cases above check which pixels were touched; this checks their values. BMP rows are
    // usually stored bottom up, so a missed flip would put 3 and 4 on the upper row.
    fill_page(0, 0);
    ASSERT_EQ(screen_load_image(temp_path("small.bmp").c_str(), 100, 200, 0), 0);
    EXPECT_EQ(pixel(0, 100, 200), 1);
    EXPECT_EQ(pixel(0, 101, 200), 2);
    EXPECT_EQ(pixel(0, 100, 201), 3);
    EXPECT_EQ(pixel(0, 101, 201), 4);
    // With window coordinates on, the top-left lands where screen_line puts the same point.
    for (int orientation : {0, 1}) {
        screen_set_window(-1, 1, 1, -1, orientation);
        fill_page(0, 0);
        // A line whose two ends are the same point marks one pixel, which shows where the window
        // mapping puts that point without repeating the arithmetic here.
        screen_line(0, -0.5f, 0.25f, -0.5f, 0.25f, 9, PSCREEN_LINE, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
        const std::vector<std::pair<int, int>> point = written(0);
        // Must be fatal, since point[0] is read below.
        ASSERT_EQ(point.size(), 1u);
        fill_page(0, 0);
        ASSERT_EQ(screen_load_image(temp_path("small.bmp").c_str(), -0.5f, 0.25f, 0), 0);
        EXPECT_EQ(pixel(0, point[0].first, point[0].second), 1);
        // The list runs row by row from the top, so its first entry being the point means the
        // picture extends right and down from there in both orientations.
        EXPECT_EQ(written(0).front(), point[0]);
    }
}

TEST_F(ImageTest, LoadsUnderTheLockMarkingOnlyItsLines) {
    open_recorded(18, 2);
    write_file(temp_path("small.bmp"), small_bmp());
    clear_marks();
    ASSERT_EQ(screen_load_image(temp_path("small.bmp").c_str(), 3, 40, 0), 0);
    // Runs include both ends: a picture two lines high at y = 40 marks 40 and 41.
    EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{40, 41}}));
    EXPECT_EQ(rec.locks, 1);
    // Both line marks are already set when the lock is released, so whoever takes it next finds
    // pixels and marks in step.
    EXPECT_EQ(rec.marks_at_unlock, 2);
    // On a hidden page nothing is marked.
    clear_marks();
    // Work moves to page 1 while page 0 stays visible, so the load still draws but has nothing to
    // show.
    screen_set_pages(1, 0);
    ASSERT_EQ(screen_load_image(temp_path("small.bmp").c_str(), 3, 40, 0), 0);
    EXPECT_TRUE(marked_runs().empty());
    EXPECT_EQ(pixel(1, 3, 40), 1);
}

TEST_F(ImageTest, PaletteFlagSetsTheScreenPaletteAndIndicesStay) {
    open_headless(18, 1);
    write_file(temp_path("small.bmp"), small_bmp());
    const std::vector<uint32_t> palette = screen_palette();
    ASSERT_EQ(screen_load_image(temp_path("small.bmp").c_str(), 0, 0, 0), 0);
    EXPECT_EQ(screen_palette(), palette);
    EXPECT_EQ(pixel(0, 1, 1), 4);
    ASSERT_EQ(screen_load_image(temp_path("small.bmp").c_str(), 0, 0, PSCREEN_IMAGE_PALETTE), 0);
    // The file has five entries, so entries 5 to 255 are expected to keep their earlier colours.
    std::vector<uint32_t> expected = palette;
    for (uint32_t i = 0; i < 5; ++i) expected[i] = 10 * i | (20 * i) << 8 | (30 * i) << 16;
    EXPECT_EQ(screen_palette(), expected);
    EXPECT_EQ(pixel(0, 1, 1), 4);
    // On a 16-colour screen indices are masked to the depth and only 16 entries can change.
    ASSERT_EQ(screen_open(12, 4, 1, SCREEN_NO_WINDOW, 0), 0);
    // The file's palette is larger than the screen can use, and index 0x1F & 0x0F gives 0x0F.
    // Entry 15 is then the last to take the file's colour and entry 16 must not.
    RasterImage wide{1, 1, true, {0x1F}, std::vector<uint32_t>(256, 0x123456)};
    write_file(temp_path("wide.bmp"), encode_bmp(wide));
    ASSERT_EQ(screen_load_image(temp_path("wide.bmp").c_str(), 0, 0, PSCREEN_IMAGE_PALETTE), 0);
    EXPECT_EQ(pixel(0, 0, 0), 0x0F);
    EXPECT_EQ(current_context->palette[15], 0x123456u);
    EXPECT_NE(current_context->palette[16], 0x123456u);
}

// The nearest entry by a plain search written here: squared distance, lowest index on a tie.
uint8_t reference_nearest(uint32_t colour, const uint32_t* palette, int n) {
    int best = 0;
    int64_t best_d = INT64_MAX;
    for (int i = 0; i < n; ++i) {
        int64_t d = 0;
        for (int s = 0; s < 24; s += 8) {
            // The cast to a signed 64-bit type makes the subtraction signed; in unsigned
            // arithmetic a darker channel would wrap to a huge difference.
            const int64_t e = static_cast<int64_t>((colour >> s) & 0xFF) - ((palette[i] >> s) & 0xFF);
            d += e * e;
        }
        // The strict comparison keeps the earlier entry on a tie, and the first entry always
        // replaces the starting value.
        if (d < best_d) best_d = d, best = i;
    }
    return static_cast<uint8_t>(best);
}

TEST_F(ImageTest, RgbPicturesTakeTheNearestPaletteColour) {
    open_headless(18, 1);
    // Entries 7 and 8 are equally near (100, 100, 100), every other one far: the lower one wins.
    std::vector<uint32_t> colours(256);
    // Even entries have green and blue of at most 63, so they are at least 2 * 37 * 37 = 2738 from
    // (100, 100, 100). Entries 7 (90 each) and 8 (110 each) are both at 3 * 10 * 10 = 300. The
    // remaining odd entries share one colour, which gives the random pixels ties as well.
    for (uint32_t i = 0; i < 256; ++i) colours[i] = i % 2 ? 0xFF00FFu : (i * 0x010203u) & 0x3F3FFFu;
    colours[7] = 0x5A5A5A;
    colours[8] = 0x6E6E6E;
    palette_store(0, 256, colours.data());
    RasterImage rgb{64, 4, false, {}, {}};
    std::mt19937 random(5);
    for (int i = 0; i < 64 * 4 * 3; ++i) rgb.pixels.push_back(static_cast<uint8_t>(random()));
    rgb.pixels[0] = rgb.pixels[1] = rgb.pixels[2] = 100;
    write_file(temp_path("rgb.bmp"), encode_bmp(rgb));
    ASSERT_EQ(screen_load_image(temp_path("rgb.bmp").c_str(), 0, 0, PSCREEN_IMAGE_PALETTE), 0);
    EXPECT_EQ(pixel(0, 0, 0), 7);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint8_t* p = rgb.pixels.data() + (y * 64 + x) * 3;
            // Picture bytes run red, green, blue, while a palette value has red in its low byte,
            // so the first byte goes lowest.
            const uint32_t colour = p[0] | p[1] << 8 | static_cast<uint32_t>(p[2]) << 16;
            ASSERT_EQ(pixel(0, x, y), reference_nearest(colour, current_context->palette, 256)) << x << "," << y;
        }
}

// One rule at every depth: an index beyond the file's palette is black. On a 32-bit screen the
// pixel is black; on a paletted one the index stays and, with the palette flag, its entry is black.
TEST_F(ImageTest, IndicesBeyondTheFilesPaletteAreBlackAtEveryDepth) {
    RasterImage image{2, 1, true, {1, 6}, {0x102030, 0x405060}};
    write_file(temp_path("short_palette.bmp"), encode_bmp(image));
    ASSERT_EQ(screen_open_size(4, 4, 32, 1, SCREEN_NO_WINDOW, 0), 0);
    ASSERT_EQ(screen_load_image(temp_path("short_palette.bmp").c_str(), 0, 0, 0), 0) << pscreen_error_text();
    // Palette values have red lowest but 32-bit pixels have blue lowest, so 0x405060 reads back
    // with its outer bytes swapped.
    EXPECT_EQ(screen_get_pixel(0, 0), 0x605040u);  // entry 1 (red 0x60, green 0x50, blue 0x40)
    EXPECT_EQ(screen_get_pixel(1, 0), 0u);
    ASSERT_EQ(screen_open_size(4, 4, 8, 1, SCREEN_NO_WINDOW, 0), 0);
    // An all-white palette makes an entry turned black stand out from one left alone.
    std::vector<uint32_t> colours(256, 0xFFFFFF);
    palette_store(0, 256, colours.data());
    ASSERT_EQ(screen_load_image(temp_path("short_palette.bmp").c_str(), 0, 0, PSCREEN_IMAGE_PALETTE), 0);
    EXPECT_EQ(screen_get_pixel(1, 0), 6u);
    EXPECT_EQ(current_context->palette[1], 0x405060u);
    // The blackened range runs from the end of the file's palette to the highest index used, 6,
    // including 2 to 5, which no pixel uses. Entry 7 stays white.
    for (int i = 2; i <= 6; ++i) EXPECT_EQ(current_context->palette[i], 0u) << i;
    EXPECT_EQ(current_context->palette[7], 0xFFFFFFu);
    screen_close();
}

TEST_F(ImageTest, IndexedPicturesShowTheirColoursOnDeeperScreens) {
    write_file(temp_path("small.bmp"), small_bmp());
    ASSERT_EQ(screen_open_size(4, 4, 32, 1, SCREEN_NO_WINDOW, 0), 0);
    ASSERT_EQ(screen_load_image(temp_path("small.bmp").c_str(), 0, 0, 0), 0);
    EXPECT_EQ(screen_get_pixel(1, 1), 40u << 16 | 80u << 8 | 120u);
    ASSERT_EQ(screen_open_size(4, 4, 16, 1, SCREEN_NO_WINDOW, 0), 0);
    ASSERT_EQ(screen_load_image(temp_path("small.bmp").c_str(), 0, 0, 0), 0);
    // Index 4 is (40, 80, 120), packed as 5-6-5 bits: 5 << 11 | 20 << 5 | 15 = 0x2A8F.
    EXPECT_EQ(screen_get_pixel(1, 1), (40u >> 3) << 11 | (80u >> 2) << 5 | (120u >> 3));
}

// A chunk that declares more data than the file holds (here a text chunk of 1.9 GB in a file of
// 94 bytes) is refused before its buffer is taken, not after the reader has asked for the memory.
TEST_F(ImageTest, AChunkLongerThanTheFileIsRefusedBeforeItsBufferIsTaken) {
    if (!have_png_) GTEST_SKIP() << "PNG not available in this build";
    const Bytes file = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x05, 0x04, 0x00, 0x00, 0x00, 0x00, 0x86, 0xC3, 0x2F,
        0x3B, 0x00, 0x00, 0x00, 0x04, 0x67, 0x41, 0x4D, 0x61, 0x00, 0x00, 0xB1, 0x8F, 0x0B, 0xFC, 0x61,
        0x05, 0x00, 0x00, 0x00, 0x02, 0x62, 0x4B, 0x47, 0x44, 0x00, 0x0F, 0x3A, 0x34, 0x3E, 0xA3, 0x00,
        0x00, 0x00, 0x07, 0x74, 0x49, 0x4D, 0x45, 0x07, 0x94, 0x00, 0x4F, 0xC4, 0x07, 0x2D, 0xCE, 0x6B,
        0x00, 0x4E, 0x75, 0x00, 0x00, 0x25, 0x74, 0x45, 0x58, 0x74,
    };
    RasterImage image;
    std::string fault;
    EXPECT_FALSE(read_png(file, image, fault));
    // The exact text matters: a reader that went on and failed later for another reason would also
    // return false.
    EXPECT_EQ(fault, "damaged PNG: a chunk is longer than the file");
}

TEST_F(ImageTest, RefusedFilesChangeNothingAndNameTheFileAndFault) {
    open_recorded(18, 1);
    fill_pattern(3);
    const Bytes bmp = small_bmp();
    // One byte short is the smallest cut, so the size check has to be exact.
    std::vector<std::pair<std::string, Bytes>> files = {
        {"cut.bmp", Bytes(bmp.begin(), bmp.end() - 1)},
        {"empty.bmp", {}},
        {"text.bmp", {'h', 'e', 'l', 'l', 'o'}},
    };
    if (have_png_) {
        ASSERT_EQ(screen_save_image(temp_path("whole.png").c_str()), 0);
        const Bytes png = read_file(temp_path("whole.png"));
        files.emplace_back("cut.png", Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)));
        Bytes bad_crc = png;
        // The checksum starts after 8 bytes of signature, 4 of length, 4 of type and 13 of IHDR
        // data, which add up to 29.
        bad_crc[29] ^= 0xFF;  // the IHDR checksum
        files.emplace_back("crc.png", bad_crc);
    }
    const Bytes before = page_bytes(0);
    const std::vector<uint32_t> palette = screen_palette();
    // Cleared after the pattern and the save, so the checks at the end see just what the refused
    // loads did.
    forget_calls();
    clear_marks();
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        write_file(temp_path(name), bytes);
        // The palette flag is passed so that a load which set colours before finding the fault
        // would be caught.
        EXPECT_EQ(screen_load_image(temp_path(name).c_str(), 0, 0, PSCREEN_IMAGE_PALETTE), 1);
        EXPECT_EQ(pscreen_last_error(), 1);
        EXPECT_NE(std::string(pscreen_error_text()).find(temp_path(name)), std::string::npos) << pscreen_error_text();
    }
    EXPECT_EQ(screen_load_image(temp_path("missing.bmp").c_str(), 0, 0, 0), 1);
    EXPECT_NE(std::string(pscreen_error_text()).find("missing.bmp"), std::string::npos);
    EXPECT_EQ(page_bytes(0), before);
    EXPECT_EQ(screen_palette(), palette);
    EXPECT_TRUE(rec.palette.empty());
    EXPECT_EQ(marks_set(), 0);
}

TEST_F(ImageTest, BadArgumentsAreRefused) {
    // These two calls must come before open_headless, as they check the answer when no screen is
    // open.
    EXPECT_EQ(screen_save_image(temp_path("none.bmp").c_str()), 1);
    EXPECT_NE(std::string(pscreen_error_text()).find("no screen"), std::string::npos);
    EXPECT_EQ(screen_load_image(temp_path("none.bmp").c_str(), 0, 0, 0), 1);
    open_headless(13, 1);
    EXPECT_EQ(screen_save_image(nullptr), 1);
    EXPECT_EQ(screen_load_image(nullptr, 0, 0, 0), 1);
    EXPECT_EQ(screen_save_image(temp_path("page.gif").c_str()), 1);
    EXPECT_NE(std::string(pscreen_error_text()).find("page.gif"), std::string::npos);
    // The extension has to be refused before the file is created, or an empty one would be left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(temp_path("page.gif")));
    EXPECT_EQ(screen_save_image(temp_path("no/such/folder.bmp").c_str()), 1);
    // A good file is saved first, so the refusal that follows can come from the flags value 2 and
    // not from the file.
    ASSERT_EQ(screen_save_image(temp_path("page.bmp").c_str()), 0);
    EXPECT_EQ(screen_load_image(temp_path("page.bmp").c_str(), 0, 0, 2), 1);
    EXPECT_NE(std::string(pscreen_error_text()).find("flags"), std::string::npos);
    if (!have_png_) {
        EXPECT_EQ(screen_save_image(temp_path("page.png").c_str()), 1);
        EXPECT_NE(std::string(pscreen_error_text()).find("PNG not available in this build"), std::string::npos);
    }
}

}  // namespace
}  // namespace screen_test
