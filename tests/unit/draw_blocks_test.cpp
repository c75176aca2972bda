// Blocks got and put in every mode against a per-pixel reference, clipped at the page's edges, on
// every pixel size and on a 4-bit screen whose mask must hold; refused blocks and rectangles with
// their error texts; page copies; formatted text; the clock and the retrace wait.
#include <array>
#include <random>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "pscreen/draw.h"
#include "pscreen/errors.h"
#include "pscreen/keys.h"
#include "pscreen/text.h"
#include "pscreen/time.h"
#include "screen/retrace.h"

namespace {

using namespace draw_test;
using screen_test::rec;

// Fixture for blocks, which are laid out as three 32-bit words (width, height, depth) and then,
// from byte 12, the rows of pixels with no padding between them. The helpers read current_context
// for the page size, colour mask and bytes per pixel, so a screen must be open before any of them
// is called.
class BlockTest : public DrawTest {
protected:
    // Values are masked to the depth, so no pixel carries bits the screen does not count. The
    // generator comes in by reference, so fills in a row differ, while the fixed seeds in the
    // tests keep a failure repeatable.
    static void random_fill(std::mt19937& rng, int pg = -1) {
        const GraphicsContext* ctx = current_context;
        for (int64_t y = 0; y < ctx->height; ++y)
            for (int64_t x = 0; x < ctx->width; ++x) store(x, y, static_cast<uint32_t>(rng()) & ctx->color_mask, pg);
    }
    // Corners may come in either order and both are included: x from 3 to 12, or 12 to 3, is 10
    // pixels wide. The buffer is exactly what screen_block_size asks for. EXPECT is used because
    // ASSERT cannot return from a function that yields a value.
    static std::vector<uint8_t> get(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        const int32_t w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1;
        std::vector<uint8_t> block(static_cast<size_t>(screen_block_size(w, h)));
        EXPECT_EQ(screen_get_block(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                                   static_cast<float>(y2), block.data(), static_cast<int32_t>(block.size())),
                  0);
        return block;
    }
    // Word 0 is the width, 1 the height and 2 the depth. The copy avoids reading an int32_t
    // through a byte pointer.
    static int32_t header(const std::vector<uint8_t>& block, int i) {
        int32_t v;
        std::memcpy(&v, block.data() + 4 * i, 4);
        return v;
    }
    // The offset uses the width in the block's own header. In a 16-bit block 32 pixels wide, pixel
    // (3, 2) is at 12 + (2 * 32 + 3) * 2 = 146. Only bytes_per_pixel bytes are copied, so v must
    // start at zero for the upper ones to be defined.
    static uint32_t block_pixel(const std::vector<uint8_t>& block, int64_t x, int64_t y) {
        const int64_t bpp = current_context->bytes_per_pixel;
        uint32_t v = 0;
        std::memcpy(&v, block.data() + 12 + (y * header(block, 0) + x) * bpp, static_cast<size_t>(bpp));
        return v;
    }
};

// The reference for one pixel of a put. Masking comes last for the arithmetic modes, because NOT
// would otherwise set bits above the depth; with mask 0x0F, page 7 XOR block 0x1F is 0x18, kept as
// 8.
uint32_t combine(int32_t mode, uint32_t page, uint32_t block, uint32_t mask) {
    switch (mode) {
        case PSCREEN_PUT_COPY: return block & mask;
        case PSCREEN_PUT_XOR: return (page ^ block) & mask;
        case PSCREEN_PUT_OR: return (page | block) & mask;
        case PSCREEN_PUT_AND: return page & block & mask;
        case PSCREEN_PUT_NOT: return ~block & mask;
        // The transparent mode: the block's pixel is masked before the test for zero, so one with
        // only bits above the depth set leaves the page as it was.
        default: return (block & mask) == 0 ? page : block & mask;
    }
}

TEST_F(BlockTest, SizesFollowTheDepth) {
    struct SizeCase {
        int32_t depth, w, h, bytes;
    };
    // A size is 12 + w * h * bytes per pixel, so 7x3 at depth 8 is 12 + 21 = 33. Zero stands for a
    // refusal: an empty side, or a total above INT32_MAX. 46000 squared plus 12 still fits, while
    // 46341 squared is 2147488281 and does not. 65536x65536 at depth 32 is 2^34 bytes, which would
    // wrap to zero in 32 bits and look like a bare header.
    const SizeCase cases[] = {{8, 32, 32, 12 + 1024}, {16, 32, 32, 12 + 2048}, {32, 32, 32, 12 + 4096},
                              {32, 1, 1, 16},         {8, 7, 3, 33},          {16, 0, 5, 0},
                              {16, 5, -1, 0},         {32, 65536, 65536, 0},  {8, 46341, 46341, 0}, {8, 46000, 46000, 2116000012},
                              // The largest sides, whose pixel count times 4 bytes leaves 64 bits
                              // (found by the public-interface fuzzer), and the last size that fits.
                              {32, INT32_MAX, INT32_MAX, 0}, {16, INT32_MAX, INT32_MAX, 0}, {32, 1, 536870908, INT32_MAX - 3},
                              {32, 1, 536870909, 0}};
    for (const SizeCase& c : cases) {
        open_depth(c.depth);
        EXPECT_EQ(screen_block_size(c.w, c.h), c.bytes) << c.depth << " " << c.w << "x" << c.h;
        // A refused size also has to leave an error text, since the zero alone does not say why.
        if (c.bytes == 0) {
            EXPECT_STRNE(pscreen_error_text(), "");
        }
    }
    ASSERT_EQ(screen_open(12, 8, 1, SCREEN_NO_WINDOW, 0), 0);  // depth 4: a byte a pixel
    EXPECT_EQ(screen_block_size(10, 10), 112);
    screen_close();
    // Without a screen there is no depth to size the pixels by, so the same request now gives 0.
    EXPECT_EQ(screen_block_size(10, 10), 0);
}

TEST_F(BlockTest, GetCopiesTheRectangleWithItsHeaderInAnyCornerOrder) {
    std::mt19937 rng(1);
    for (const int32_t depth : DEPTHS) {
        open_depth(depth);
        random_fill(rng);
        // The same rectangle from opposite corners, the whole 160x120 page, a strip at the right
        // edge with only x reversed, and a single pixel.
        for (const auto& r : std::vector<std::array<int32_t, 4>>{{3, 4, 12, 9}, {12, 9, 3, 4}, {0, 0, 159, 119},
                                                                   {159, 0, 150, 119}, {7, 7, 7, 7}}) {
            const std::vector<uint8_t> b = get(r[0], r[1], r[2], r[3]);
            // Whichever corners were passed, the block's first pixel is the rectangle's upper left
            // one.
            const int32_t left = std::min(r[0], r[2]), top = std::min(r[1], r[3]);
            ASSERT_EQ(header(b, 0), std::abs(r[2] - r[0]) + 1);
            ASSERT_EQ(header(b, 1), std::abs(r[3] - r[1]) + 1);
            ASSERT_EQ(header(b, 2), depth);
            for (int64_t y = 0; y < header(b, 1); ++y)
                for (int64_t x = 0; x < header(b, 0); ++x)
                    ASSERT_EQ(block_pixel(b, x, y), value(left + x, top + y)) << depth << " at " << x << "," << y;
        }
    }
}

TEST_F(BlockTest, GetClipsRectanglesOffThePageAndRefusesShortBuffers) {
    open_depth(16);
    std::mt19937 rng(102);
    random_fill(rng);
    std::vector<uint8_t> buffer(4096, 0xEE);
    // Off an edge, the block still has the rectangle's size: the page's pixels where it lies on
    // the page, colour 0 beyond.
    const float rects[][4] = {{-1, 0, 5, 5}, {0, -1, 5, 5}, {155, 0, 160, 5}, {0, 115, 5, 120}, {-9, -9, -3, -2}};
    // For {155, 0, 160, 5} the block is 6 wide: columns 155 to 159 come from the page and column
    // 160 must read 0. The last rectangle misses the page altogether and still succeeds, with a
    // block of zeros.
    for (const auto& r : rects) {
        ASSERT_EQ(screen_get_block(r[0], r[1], r[2], r[3], buffer.data(), 4096), 0);
        EXPECT_EQ(header(buffer, 0), static_cast<int32_t>(r[2] - r[0] + 1));
        for (int64_t y = 0; y < header(buffer, 1); ++y)
            for (int64_t x = 0; x < header(buffer, 0); ++x) {
                const int64_t px = static_cast<int64_t>(r[0]) + x, py = static_cast<int64_t>(r[1]) + y;
                const bool on = px >= 0 && py >= 0 && px < 160 && py < 120;
                ASSERT_EQ(block_pixel(buffer, x, y), on ? value(px, py) : 0u) << px << ", " << py;
            }
    }
    // A fresh pattern, so that the comparison after the refused calls shows that none of them
    // wrote even a header.
    std::fill(buffer.begin(), buffer.end(), 0xEE);
    EXPECT_EQ(screen_get_block(std::numeric_limits<float>::quiet_NaN(), 0, 5, 5, buffer.data(), 4096), 1);
    EXPECT_NE(std::string(pscreen_error_text()).find("not a point"), std::string::npos);
    EXPECT_EQ(screen_get_block(-2e9f, 0, 2e9f, 5, buffer.data(), 4096), 1);  // no block is that large
    // 12 + 10 * 10 * 2 = 212 bytes at depth 16, the number the error text must name. One byte less
    // is refused, and exactly this many is accepted at the end.
    const int32_t need = screen_block_size(10, 10);
    EXPECT_EQ(screen_get_block(0, 0, 9, 9, buffer.data(), need - 1), 1);
    EXPECT_NE(std::string(pscreen_error_text()).find("needs 212 bytes"), std::string::npos);
    EXPECT_EQ(screen_get_block(0, 0, 9, 9, nullptr, need), 1);
    EXPECT_EQ(buffer, std::vector<uint8_t>(4096, 0xEE));
    EXPECT_EQ(screen_get_block(0, 0, 9, 9, buffer.data(), need), 0);
}

TEST_F(BlockTest, PutCombinesEveryModeAndClipsAtThePageEdges) {
    std::mt19937 rng(3);
    // For a 32x32 block on the 160x120 page: wholly inside, over the upper left corner, over the
    // lower right one, one column left at x = -31, one pixel left at the last corner, and wholly
    // outside at x = 200.
    const int32_t positions[][2] = {{20, 30}, {-5, -7}, {150, 110}, {-31, 50}, {159, 119}, {200, 10}};
    for (const int32_t depth : {8, 16, 32, 4}) {
        if (depth == 4) ASSERT_EQ(screen_open(12, 8, 2, SCREEN_NO_WINDOW, 0), 0);
        else open_depth(depth);
        const uint32_t mask = current_context->color_mask;
        random_fill(rng);
        std::vector<uint8_t> block = get(0, 0, 31, 31);
        for (int64_t y = 0; y < 32; ++y)  // zeros for the transparent mode to skip
            for (int64_t x = 0; x < 32; ++x)
                if ((x + y) % 5 == 0) std::memset(block.data() + 12 + (y * 32 + x) * current_context->bytes_per_pixel, 0,
                                                  static_cast<size_t>(current_context->bytes_per_pixel));
        for (int32_t mode = 0; mode < 6; ++mode)
            for (const auto& p : positions) {
                // Every put starts from new contents, so a pixel left over from the mode or
                // position before cannot pass for a right result.
                random_fill(rng);
                const GraphicsContext* ctx = current_context;
                // The expected page is worked out before the put, because the put overwrites the
                // pixels it combines with. It covers the whole page, so a write outside the
                // clipped block fails too.
                std::vector<uint32_t> want;
                for (int64_t y = 0; y < ctx->height; ++y)
                    for (int64_t x = 0; x < ctx->width; ++x) {
                        const int64_t bx = x - p[0], by = y - p[1];
                        const bool under = bx >= 0 && by >= 0 && bx < 32 && by < 32;
                        want.push_back(under ? combine(mode, value(x, y), block_pixel(block, bx, by), mask) : value(x, y));
                    }
                screen_put_block(static_cast<float>(p[0]), static_cast<float>(p[1]), block.data(), mode);
                std::vector<uint32_t> got;
                for (int64_t y = 0; y < ctx->height; ++y)
                    for (int64_t x = 0; x < ctx->width; ++x) got.push_back(value(x, y));
                ASSERT_EQ(got, want) << "depth " << depth << " mode " << mode << " at " << p[0] << "," << p[1];
            }
    }
}

// Below depth 8 only the low bits of a byte count, in a block made by hand as on the page: a pixel
// 0x10 on a 4-bit screen is colour 0, which the transparent put leaves out; NOT inverts within the
// depth's bits at every depth.
TEST_F(BlockTest, ModesMaskABlocksPixelsToTheDepthFirst) {
    // The mode field is a screen mode to open, with 0 meaning a screen opened by depth alone; put
    // is the way the block is combined.
    struct Case {
        int32_t mode, depth, put;
        uint32_t page, block, want;
    };
    // At depth 4, 0x13 masks to 3 and is drawn, and NOT 0x31 is 0xCE within a byte, kept as 14. At
    // depth 2, 0xFC masks to 0, so the transparent put leaves page colour 2.
    const Case cases[] = {
        {12, 4, PSCREEN_PUT_TRANSPARENT, 7, 0x10, 7},    {12, 4, PSCREEN_PUT_TRANSPARENT, 7, 0x13, 3},
        {2, 1, PSCREEN_PUT_TRANSPARENT, 1, 0xFE, 1},     {1, 2, PSCREEN_PUT_TRANSPARENT, 2, 0xFC, 2},
        {12, 4, PSCREEN_PUT_NOT, 7, 1, 14},              {12, 4, PSCREEN_PUT_NOT, 7, 0x31, 14},
        {2, 1, PSCREEN_PUT_NOT, 0, 0, 1},                {1, 2, PSCREEN_PUT_NOT, 0, 1, 2},
        {18, 8, PSCREEN_PUT_NOT, 0, 1, 254},             {0, 16, PSCREEN_PUT_NOT, 0, 1, 0xFFFE},
        {0, 32, PSCREEN_PUT_NOT, 0, 1, 0xFFFFFFFE},      {12, 4, PSCREEN_PUT_XOR, 7, 0x1F, 8},
    };
    for (const Case& c : cases) {
        if (c.mode) ASSERT_EQ(screen_open(c.mode, 8, 1, SCREEN_NO_WINDOW, 0), 0);
        else open_depth(c.depth);
        ASSERT_EQ(current_context->depth, c.depth);
        store(5, 5, c.page);
        // Getting the block first gives it a valid header; only its one pixel, at byte 12, is then
        // replaced with the raw value.
        std::vector<uint8_t> block = get(5, 5, 5, 5);
        std::memcpy(block.data() + 12, &c.block, static_cast<size_t>(current_context->bytes_per_pixel));
        screen_put_block(5, 5, block.data(), c.put);
        EXPECT_EQ(value(5, 5), c.want) << "depth " << c.depth << " mode " << c.put << " block " << c.block;
    }
}

TEST_F(BlockTest, XorTwiceRestoresThePageAndMarksOnlyTheBlocksRows) {
    open_recorded(18, 2);
    std::mt19937 rng(5);
    random_fill(rng);
    const std::vector<uint8_t> sprite = get(0, 0, 15, 9);
    // The set of colour 0 pixels serves as the page's fingerprint, compared again after the second
    // XOR.
    const PixelSet before = with_value(0);
    clear_marks();
    forget_calls();
    screen_put_block(100, 470, sprite.data(), PSCREEN_PUT_XOR);
    // The sprite has 10 rows, so at y = 470 it covers 470 to 479, both ends included in a run. The
    // whole put takes the lock once, not once a row.
    EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{470, 479}}));
    EXPECT_EQ(rec.locks, 1);
    screen_put_block(100, 470, sprite.data(), PSCREEN_PUT_XOR);
    EXPECT_EQ(with_value(0), before);
    clear_marks();
    // Drawing goes to page 1 while page 0 is shown, so the put must mark no rows.
    screen_set_pages(1, 0);
    screen_put_block(0, 0, sprite.data(), PSCREEN_PUT_COPY);
    EXPECT_TRUE(marked_runs().empty());
}

TEST_F(BlockTest, RefusesBlocksOfAnotherDepthBadHeadersAndModes) {
    open_depth(8);
    // Taken at depth 8 and kept across the reopening at depth 16, so its header no longer matches
    // the screen.
    const std::vector<uint8_t> eight = get(0, 0, 3, 3);
    open_depth(16);
    std::mt19937 rng(9);
    random_fill(rng);
    const PixelSet before = with_value(0);
    screen_put_block(0, 0, eight.data(), PSCREEN_PUT_COPY);
    EXPECT_NE(std::string(pscreen_error_text()).find("depth 8"), std::string::npos);
    std::vector<uint8_t> good = get(0, 0, 3, 3);
    for (const int32_t mode : {-1, 6, 1000}) {
        screen_put_block(10, 10, good.data(), mode);
        EXPECT_NE(std::string(pscreen_error_text()).find("mode"), std::string::npos);
    }
    // Each value replaces only the width. With 4 rows of 2-byte pixels, 1 << 30 would mean 2^33
    // bytes, which must be refused and not wrap to a small size.
    for (const int32_t bad : {0, -4, 1 << 30}) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data(), &bad, 4);
        screen_put_block(10, 10, b.data(), PSCREEN_PUT_COPY);
        EXPECT_EQ(pscreen_last_error(), 1);
    }
    screen_put_block(10, 10, nullptr, PSCREEN_PUT_COPY);
    EXPECT_EQ(pscreen_last_error(), 1);
    EXPECT_EQ(with_value(0), before);
    // Window coordinates place the block as they place any point: y up, the block hangs below.
    screen_set_window(0, 0, 160, 120, 0);
    // Window y 100 falls on page row 19 here. The pixel is read before the put because XOR changes
    // it.
    const uint32_t under = value(10, 19);
    screen_put_block(10, 100, good.data(), PSCREEN_PUT_XOR);
    EXPECT_EQ(value(10, 19), under ^ block_pixel(good, 0, 0));
}

TEST_F(BlockTest, CopyPageCopiesPixelsAndTextAndMarksAShownDestination) {
    open_recorded(18, 3);
    screen_set_pages(1, 0);
    screen_ellipse(300, 200, 50, 40, 12, 1);
    screen_locate(2, 3);
    screen_puts("Hi");
    clear_marks();
    EXPECT_EQ(screen_copy_page(1, 2), 0);
    // Page 2 is not shown, so the copy marks nothing; the later copy onto page 0, which is, marks
    // all 480 rows.
    EXPECT_TRUE(marked_runs().empty());
    EXPECT_EQ(std::memcmp(page(1), page(2), 640 * 480), 0);
    screen_set_pages(2, 0);
    // Page 2 never had text printed on it, so finding the H there shows that the character cells
    // travel with the pixels.
    EXPECT_EQ(screen_read_cell(2, 3, nullptr, nullptr), 'H');
    EXPECT_EQ(screen_copy_page(2, 0), 0);
    EXPECT_EQ(marked_runs(), (std::vector<std::pair<int, int>>{{0, 479}}));
    EXPECT_EQ(std::memcmp(page(0), page(2), 640 * 480), 0);
    // Copying a page onto itself counts as success.
    EXPECT_EQ(screen_copy_page(0, 0), 0);
    for (const auto& bad : std::vector<std::pair<int32_t, int32_t>>{{3, 0}, {0, 3}, {-1, 1}, {1, -1}}) {
        EXPECT_EQ(screen_copy_page(bad.first, bad.second), 1);
        EXPECT_NE(std::string(pscreen_error_text()).find("pages 0 to 2"), std::string::npos);
    }
    screen_close();
    EXPECT_EQ(screen_copy_page(0, 1), 1);
}

TEST_F(BlockTest, PutsAndPrintfWriteAsPrintDoes) {
    open_depth(8, 640, 480, 2);
    std::string longer(700, 'x');
    // Cycling letters make a lost or shifted character change the picture, which a run of one
    // letter would hide. The text is over 700 characters, so formatted output cut short shows up
    // in the page comparison.
    for (size_t i = 0; i < longer.size(); ++i) longer[i] = static_cast<char>('A' + i % 26);
    const std::string expected = "n=42 s=" + longer + " f=2.50\n";
    screen_set_pages(0, 0);
    screen_locate(1, 1);
    screen_print(expected.data(), expected.size());
    screen_puts("end");
    screen_set_pages(1, 0);
    screen_locate(1, 1);
    screen_printf("n=%d s=%s f=%.2f\n", 42, longer.c_str(), 2.5);
    screen_print("end", 3);
    // A null string must draw nothing, or page 1 would no longer equal page 0.
    screen_puts(nullptr);
    EXPECT_EQ(std::memcmp(page(0), page(1), 640 * 480), 0);
    // Two blank pages would also compare equal, so this checks that something was printed.
    EXPECT_EQ(screen_read_cell(1, 1, nullptr, nullptr), 'n');
}

const PresentationDriver* retrace_list[1];
// At namespace scope so that the drivers' lambdas can count without a capture; a lambda with
// captures does not convert to a plain function pointer.
int retraces = 0;

TEST_F(BlockTest, TicksGoForwardAndTheRetraceWaitAsksTheBackEnd) {
    const uint64_t t0 = screen_ticks_ms();
    pause_ms(30);
    const uint64_t t1 = screen_ticks_ms();
    EXPECT_GE(t1, t0 + 30);
    // No screen: the waits fall on a 60 Hz grid. The first may end at once on the grid; after it,
    // two more take at least one whole period, however late each wakes.
    screen_wait_retrace();
    const uint64_t t2 = screen_ticks_ms();
    screen_wait_retrace();
    screen_wait_retrace();
    // A 60 Hz period is 16.67 ms, which in whole milliseconds guarantees a difference of at least
    // 16.
    EXPECT_GE(screen_ticks_ms(), t2 + 16);
    static const PresentationDriver counting = {
        .name = "Counting",
        .start = [](const char*, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; },
        .stop = [] {},
        .lock = [] {},
        .unlock = [] {},
        .set_palette_entry = [](int32_t, int32_t, int32_t, int32_t) {},
        .wait_retrace = [] { ++retraces; },
    };
    retrace_list[0] = &counting;
    set_driver_list(retrace_list);
    ASSERT_EQ(screen_open(13, 8, 1, 0, 0), 0);
    screen_wait_retrace();
    screen_wait_retrace();
    EXPECT_EQ(retraces, 2);
}

TEST_F(BlockTest, ARetraceWaitThatReturnsAtOnceIsReplacedByTheSteadyWait) {
    // Returns a refresh apart on a 60 Hz display keep time, however late the program calls; only
    // RETRACE_QUICK_RETURNS quick ones in a row (closer than half a refresh) give the wait up.
    constexpr int64_t ms = 1000000;
    struct Case {
        const char* what;
        // Gaps between one return and the next. Half a refresh at 60 Hz is 8.33 ms, so 8 counts as
        // quick and 16 does not; a single slow gap starts the run of quick ones again.
        std::vector<int64_t> gaps_ms;
        bool keeps_time;
    } cases[] = {
        {"a refresh apart", std::vector<int64_t>(30, 17), true},
        {"two refreshes apart (a slow program)", std::vector<int64_t>(30, 33), true},
        {"one quick return too few", std::vector<int64_t>(RETRACE_QUICK_RETURNS - 1, 1), true},
        {"quick returns, broken by a real one", {1, 1, 1, 1, 1, 1, 1, 16, 1, 1, 1, 1, 1, 1, 1}, true},
        {"at once, again and again", std::vector<int64_t>(RETRACE_QUICK_RETURNS, 0), false},
        {"a little under half a refresh", std::vector<int64_t>(RETRACE_QUICK_RETURNS, 8), false},
    };
    for (const Case& c : cases) {
        RetraceWatch watch{};
        int64_t now = 1000 * ms;
        // The first return has none before it to measure from, so it sets the starting point and
        // the gaps follow. Only the verdict after the last gap is checked.
        bool keeps = retrace_return_keeps_time(watch, now, 60);
        for (int64_t gap : c.gaps_ms) keeps = retrace_return_keeps_time(watch, now += gap * ms, 60);
        EXPECT_EQ(keeps, c.keeps_time) << c.what;
    }

    // A back end whose wait returns at once is asked only until that shows; then the waits keep
    // the display's rate by themselves, until the next screen trusts the back end again.
    static const PresentationDriver instant = {
        .name = "Instant",
        .start = [](const char*, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; },
        .stop = [] {},
        .lock = [] {},
        .unlock = [] {},
        .set_palette_entry = [](int32_t, int32_t, int32_t, int32_t) {},
        .wait_retrace = [] { ++retraces; },
    };
    retrace_list[0] = &instant;
    set_driver_list(retrace_list);
    ASSERT_EQ(screen_open(13, 8, 1, 0, 0), 0);
    retraces = 0;
    for (int i = 0; i < 3 * RETRACE_QUICK_RETURNS; ++i) screen_wait_retrace();
    // The first call gives no gap, so RETRACE_QUICK_RETURNS quick gaps take one call more. The
    // waits left in the loop must not reach the back end.
    EXPECT_EQ(retraces, RETRACE_QUICK_RETURNS + 1);
    const uint64_t t0 = screen_ticks_ms();
    screen_wait_retrace();
    screen_wait_retrace();
    EXPECT_GE(screen_ticks_ms(), t0 + 16);
    // Opening a screen again clears the verdict, so the next wait asks the back end once more and
    // the count rises by exactly one.
    ASSERT_EQ(screen_open(13, 8, 1, 0, 0), 0);
    screen_wait_retrace();
    EXPECT_EQ(retraces, RETRACE_QUICK_RETURNS + 2);
}

}  // namespace
