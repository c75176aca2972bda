// Pixel-format conversion: exact bytes per display format, packed against plain, the line walk
// with its marks, and converter selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "present/convert.h"
#include "present/convert_internal.h"
#include "screen/screen.h"

using namespace pscreen;

namespace {

// These short names let the tables and loops below spell out channel orders compactly. They name
// the colour that sits lowest in the pixel: with B the first byte of a 24- or 32-bit pixel is
// blue, with R it is red.
constexpr ChannelOrder R = ChannelOrder::red_low;
constexpr ChannelOrder B = ChannelOrder::blue_low;
constexpr ChannelOrder ORDERS[] = {B, R};
// The position in this array is the depth slot used throughout the tests: slot 0 is 15 bits, slot
// 3 is 32. The converter table steps through its destination formats in the same order, so
// reordering the values here would pair converters with the wrong expected bytes.
constexpr int32_t DEPTHS[] = {15, 16, 24, 32};
// Destinations are filled with this value before a conversion, so a byte that still holds it
// counts as not written. No expected byte in the exact-byte tables equals it.
constexpr uint8_t SENTINEL = 0xA5;

// The table holds 24 plain converters followed by 24 packed ones. Within each half the tests count
// on red_low taking the first twelve entries and blue_low the next twelve, each split into three
// source classes of four depth slots. Packed, blue_low, SCREEN16, slot 1 is therefore 24 + 12 + 4
// + 1 = 41.
int table_index(bool packed, ChannelOrder order, int source_class, int depth_slot) {
    return (packed ? 24 : 0) + convert_detail::group_slot(order, source_class, depth_slot);
}

const char* order_name(ChannelOrder o) { return o == B ? "blue_low" : "red_low"; }

// Asks for the converters of each level in turn and keeps the levels that have some. The result
// can be empty on a processor without packed instructions, and then the comparisons below have
// just the plain converter to run.
std::vector<PackedLevel> available_levels() {
    std::vector<PackedLevel> levels;
    for (int i = 0; i < PACKED_LEVEL_COUNT; ++i)
        if (packed_converters_for(static_cast<PackedLevel>(i))) levels.push_back(static_cast<PackedLevel>(i));
    return levels;
}

// A converter to try, with a name for failure messages; packed ones carry their level.
struct Variant {
    // The level has a meaning only when packed is true. A plain variant carries a filler value
    // there, which run() does not look at.
    std::string name;
    Converter convert;
    bool packed;
    PackedLevel level;
};

// The plain entry and the packed entry at every level this processor has.
std::vector<Variant> variants(ChannelOrder order, int source_class, int depth_slot) {
    const std::string what = std::string(order_name(order)) + " " + std::to_string(DEPTHS[depth_slot]);
    // The plain converter goes in first, and tests rely on that: they take all[0] as the reference
    // and compare the elements from 1 onwards with it.
    std::vector<Variant> v{{"plain " + what, CONVERTER_TABLE[table_index(false, order, source_class, depth_slot)],
                            false, PackedLevel::sse2}};
    // The packed variants of one format all share a single table entry. What tells them apart is
    // the level, which has to be switched on before the call, so call them through run() or select
    // the level by hand first.
    for (PackedLevel level : available_levels())
        v.push_back({std::string("packed ") + packed_level_name(level) + " " + what,
                     CONVERTER_TABLE[table_index(true, order, source_class, depth_slot)], true, level});
    return v;
}

// The level chosen here stays in force after the call, for later packed conversions too, until
// another one is chosen. If the level cannot be set, the assertion leaves this function but not
// the calling test. The destination then keeps its sentinels and the caller's comparison fails as
// well.
void run(const Variant& v, std::vector<uint8_t>& dst, int32_t pitch) {
    if (v.packed) {
        ASSERT_TRUE(use_packed_level(v.level));
    }
    v.convert(dst.data(), pitch);
}

class ConvertTest : public ::testing::Test {
protected:
    // Each test starts with no screen open, which the checks of converters and selection without a
    // screen depend on.
    void SetUp() override { screen_close(); }
    // Closes the screen even when a failed assertion left a test early, and undoes the level that
    // run() or the test itself selected, so the next test does not inherit it.
    void TearDown() override {
        screen_close();
        use_best_packed_level();
    }

    // Reads the pointer anew on each call, so it follows the screen opened last. Use it between
    // opening and closing, and do not keep the reference across a reopening.
    static GraphicsContext& ctx() { return *current_context; }
    // Counts lines as the display shows them, which is also the number of marks. Mode 8 has 200
    // page rows shown twice each, so this gives 400.
    static int32_t display_lines() { return ctx().height * ctx().line_multiplier; }
    static void mark_all(uint8_t v) { std::memset(ctx().dirty, v, static_cast<size_t>(display_lines())); }
    // A destination exactly as long as the last line's pixels, so a write past them is caught by
    // the address sanitizer; the pitch padding of other lines is checked against the sentinel.
    static std::vector<uint8_t> destination(int32_t pitch, int32_t bits) {
        // With 137 x 3 pixels at 32 bits and a pitch of 553, the size is 2 * 553 + 548 = 1654
        // bytes: two full lines and a last one without padding. Code that walks the result must
        // not expect padding after the last line.
        return std::vector<uint8_t>(static_cast<size_t>(display_lines() - 1) * pitch + line_bytes_for(bits), SENTINEL);
    }
    // Rounds the depth up to whole bytes, which matters for 15 bits: (15 + 7) / 8 is 2, the same
    // as for 16.
    static size_t line_bytes_for(int32_t bits) { return static_cast<size_t>(ctx().width) * ((bits + 7) / 8); }
};

// ---- exact bytes -------------------------------------------------------------------------------

// Bytes of one pixel in memory for 15 blue_low, 15 red_low, 16 b, 16 r, 24 b, 24 r, 32 b, 32 r.
struct Expected {
    // The length of each entry also serves as the number of bytes per pixel in expect_exact, so
    // the zero fourth byte of the 32-bit formats has to be written out.
    std::vector<uint8_t> bytes[8];
};

// The layout of source depends on the table the case is in. In the palette table red is the lowest
// byte, so (255,85,85) is 0x5555FF. In the 32-bit screen table red is the third byte, so the same
// colour is 0xFF5555. The 16-bit table uses the low 16 bits as a 5-6-5 pixel.
struct ExactCase {
    const char* name;
    uint32_t source;  // palette colour (packed RGB) or screen pixel
    Expected want;
};

// Each depth owns two neighbouring entries, blue_low and then red_low. For 24 bits and red_low the
// slot is 2 and the index 2 * 2 + 1 = 5. A depth other than 15, 16 or 24 is taken as 32.
const std::vector<uint8_t>& want_for(const Expected& e, int32_t bits, ChannelOrder order) {
    const int slot = bits == 15 ? 0 : bits == 16 ? 1 : bits == 24 ? 2 : 3;
    return e.bytes[slot * 2 + (order == R ? 1 : 0)];
}

// The two-byte formats are listed low byte first. For (255,85,85) at 15 bits blue_low the channels
// are cut to 31, 10 and 10, giving 31 << 10 | 10 << 5 | 10 = 0x7D4A, stored as 4A 7D. At 16 bits
// green keeps six bits, 85 >> 2 = 21, giving 0xFAAA.
const ExactCase PALETTE_CASES[] = {
    {"entry 12 (255,85,85)",
     0x5555FF,
     {{{0x4A, 0x7D}, {0x5F, 0x29}, {0xAA, 0xFA}, {0xBF, 0x52}, {0x55, 0x55, 0xFF}, {0xFF, 0x55, 0x55},
       {0x55, 0x55, 0xFF, 0}, {0xFF, 0x55, 0x55, 0}}}},
    {"(0x12,0x34,0x56)",
     0x563412,
     {{{0xCA, 0x08}, {0xC2, 0x28}, {0xAA, 0x11}, {0xA2, 0x51}, {0x56, 0x34, 0x12}, {0x12, 0x34, 0x56},
       {0x56, 0x34, 0x12, 0}, {0x12, 0x34, 0x56, 0}}}},
    // Bits 24..31 of an entry are not part of the colour and never reach the display.
    {"(0x12,0x34,0x56) with a high byte",
     0xFF563412,
     {{{0xCA, 0x08}, {0xC2, 0x28}, {0xAA, 0x11}, {0xA2, 0x51}, {0x56, 0x34, 0x12}, {0x12, 0x34, 0x56},
       {0x56, 0x34, 0x12, 0}, {0x12, 0x34, 0x56, 0}}}},
    // Low bits just below each cut: red 7 -> 0, green 251 -> 31 / 62, blue 248 -> 31.
    {"(7,251,248)",
     0xF8FB07,
     {{{0xFF, 0x03}, {0xE0, 0x7F}, {0xDF, 0x07}, {0xC0, 0xFF}, {0xF8, 0xFB, 0x07}, {0x07, 0xFB, 0xF8},
       {0xF8, 0xFB, 0x07, 0}, {0x07, 0xFB, 0xF8, 0}}}},
    {"white",
     0xFFFFFF,
     {{{0xFF, 0x7F}, {0xFF, 0x7F}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
       {0xFF, 0xFF, 0xFF, 0}, {0xFF, 0xFF, 0xFF, 0}}}},
};

// 5-6-5 pixels; channels widen by repeating their top bits (31 -> 255, 21 -> 85, 10 -> 82).
const ExactCase SCREEN16_CASES[] = {
    {"0xFAAA (31,21,10)",
     0xFAAA,
     {{{0x4A, 0x7D}, {0x5F, 0x29}, {0xAA, 0xFA}, {0xBF, 0x52}, {0x52, 0x55, 0xFF}, {0xFF, 0x55, 0x52},
       {0x52, 0x55, 0xFF, 0}, {0xFF, 0x55, 0x52, 0}}}},
    {"0x0821 (1,1,1)",
     0x0821,
     {{{0x01, 0x04}, {0x01, 0x04}, {0x21, 0x08}, {0x21, 0x08}, {0x08, 0x04, 0x08}, {0x08, 0x04, 0x08},
       {0x08, 0x04, 0x08, 0}, {0x08, 0x04, 0x08, 0}}}},
    {"0x0400 (green 32 only)",
     0x0400,
     {{{0x00, 0x02}, {0x00, 0x02}, {0x00, 0x04}, {0x00, 0x04}, {0x00, 0x82, 0x00}, {0x00, 0x82, 0x00},
       {0x00, 0x82, 0x00, 0}, {0x00, 0x82, 0x00, 0}}}},
    {"0xFFFF",
     0xFFFF,
     {{{0xFF, 0x7F}, {0xFF, 0x7F}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
       {0xFF, 0xFF, 0xFF, 0}, {0xFF, 0xFF, 0xFF, 0}}}},
};

// 0x00RRGGBB pixels.
const ExactCase SCREEN32_CASES[] = {
    {"0x00FF5555",
     0xFF5555,
     {{{0x4A, 0x7D}, {0x5F, 0x29}, {0xAA, 0xFA}, {0xBF, 0x52}, {0x55, 0x55, 0xFF}, {0xFF, 0x55, 0x55},
       {0x55, 0x55, 0xFF, 0}, {0xFF, 0x55, 0x55, 0}}}},
    {"0x0007FBF8",
     0x07FBF8,
     {{{0xFF, 0x03}, {0xE0, 0x7F}, {0xDF, 0x07}, {0xC0, 0xFF}, {0xF8, 0xFB, 0x07}, {0x07, 0xFB, 0xF8},
       {0xF8, 0xFB, 0x07, 0}, {0x07, 0xFB, 0xF8, 0}}}},
};

// Indices holding the colour under test, from both halves of the palette.
constexpr uint8_t COLOUR_INDICES[] = {12, 77, 140, 250};
// Not a multiple of any step: whole steps and a plain tail on every line.
constexpr int32_t EXACT_WIDTH = 137;

// Every pixel of every line must be want; the padding after width pixels must stay untouched.
void expect_exact(const std::vector<uint8_t>& dst, int32_t pitch, int32_t lines, int32_t width,
                  const std::vector<uint8_t>& want, const std::string& what) {
    const size_t bpp = want.size();
    for (int32_t y = 0; y < lines; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = dst.data() + static_cast<size_t>(y) * pitch + x * bpp;
            ASSERT_EQ(std::vector<uint8_t>(p, p + bpp), want) << what << " line " << y << " pixel " << x;
        }
        // The last line is left out because the destination ends with its final pixel; reading
        // padding there would run past the vector.
        for (size_t i = width * bpp; i < static_cast<size_t>(pitch) && y + 1 < lines; ++i)
            ASSERT_EQ(dst[static_cast<size_t>(y) * pitch + i], SENTINEL) << what << " padding of line " << y;
    }
}

// Four different indices are given the same colour, so one expected pixel holds for the whole
// page, while neighbouring pixels still go through different palette entries.
TEST_F(ConvertTest, PaletteEntriesGiveExactBytesInEveryFormat) {
    ASSERT_EQ(screen_open_size(EXACT_WIDTH, 3, 8, 1, SCREEN_NO_WINDOW, 0), 0);
    ASSERT_EQ(ctx().palette[12], 0x5555FFu) << "built-in entry 12 is (255, 85, 85)";
    for (int32_t x = 0; x < EXACT_WIDTH; ++x)
        for (int32_t y = 0; y < 3; ++y) ctx().visible_page[y * ctx().pitch + x] = COLOUR_INDICES[(x + y) % 4];
    // The odd pitch of 553 bytes puts successive lines at different alignments, and the narrower
    // formats leave a long stretch of padding to check: a 15-bit line uses 274 bytes of it.
    const int32_t pitch = EXACT_WIDTH * 4 + 5;
    for (const ExactCase& c : PALETTE_CASES) {
        // The palette is changed directly and no converter is selected afterwards. Paletted
        // converters must therefore use the palette as it stands at the moment of the call.
        for (uint8_t i : COLOUR_INDICES) ctx().palette[i] = c.source;
        for (ChannelOrder order : ORDERS)
            for (int slot = 0; slot < 4; ++slot)
                for (const Variant& v : variants(order, convert_detail::PALETTED, slot)) {
                    mark_all(1);
                    auto dst = destination(pitch, DEPTHS[slot]);
                    run(v, dst, pitch);
                    expect_exact(dst, pitch, 3, EXACT_WIDTH, want_for(c.want, DEPTHS[slot], order),
                                 std::string(c.name) + " " + v.name);
                }
    }
}

TEST_F(ConvertTest, ScreenPixelsGiveExactBytesInEveryFormat) {
    struct Class {
        int32_t depth;
        int source_class;
        const ExactCase* begin;
        const ExactCase* end;
    };
    const Class classes[] = {{16, convert_detail::SCREEN16, std::begin(SCREEN16_CASES), std::end(SCREEN16_CASES)},
                             {32, convert_detail::SCREEN32, std::begin(SCREEN32_CASES), std::end(SCREEN32_CASES)}};
    for (const Class& k : classes) {
        ASSERT_EQ(screen_open_size(EXACT_WIDTH, 3, k.depth, 1, SCREEN_NO_WINDOW, 0), 0);
        const int32_t pitch = EXACT_WIDTH * 4 + 3;
        for (const ExactCase* c = k.begin; c != k.end; ++c) {
            // Fills all three lines as one run of 411 pixels, which counts on page lines following
            // each other without a gap. Copying the first depth / 8 bytes of source takes its low
            // part on a little-endian machine, so a 16-bit case contributes exactly its 5-6-5
            // value.
            for (int32_t i = 0; i < EXACT_WIDTH * 3; ++i)
                std::memcpy(ctx().visible_page + i * (k.depth / 8), &c->source, k.depth / 8);
            // The selection belongs inside this loop because the tables are filled for one channel
            // order. The variants are called straight from the converter table, so nothing else
            // would refill them when the order changes.
            for (ChannelOrder order : ORDERS) {
                // Any selection refills the tables that 16-bit screens are converted through.
                ASSERT_NE(select_converter(32, order), nullptr);
                for (int slot = 0; slot < 4; ++slot)
                    for (const Variant& v : variants(order, k.source_class, slot)) {
                        mark_all(1);
                        auto dst = destination(pitch, DEPTHS[slot]);
                        run(v, dst, pitch);
                        expect_exact(dst, pitch, 3, EXACT_WIDTH, want_for(c->want, DEPTHS[slot], order),
                                     std::string(c->name) + " " + v.name);
                    }
            }
        }
        screen_close();
    }
}

// ---- packed against plain ----------------------------------------------------------------------

struct RandomScreen {
    const char* name;
    int32_t mode;  // 0: opened by size
    // These fields are read only when mode is 0. For a numbered mode the source class comes from
    // the depth of the opened screen, not from the depth written in the table.
    int32_t width, height, depth;
};

// The widths include ones below a single vector, such as 1, 3 and 7, where the plain tail has to
// do the work, and odd ones such as 333 and 141, where whole steps are followed by a remainder.
const RandomScreen RANDOM_SCREENS[] = {
    {"mode 18", 18, 0, 0, 8},         {"mode 2, doubled lines", 2, 0, 0, 1},
    {"mode 8, doubled lines", 8, 0, 0, 4}, {"333 x 7 x 8", 0, 333, 7, 8},
    {"1 x 3 x 8", 0, 1, 3, 8},        {"63 x 4 x 8", 0, 63, 4, 8},
    {"130 x 5 x 16", 0, 130, 5, 16},  {"7 x 3 x 16", 0, 7, 3, 16},
    {"141 x 5 x 32", 0, 141, 5, 32},  {"3 x 2 x 32", 0, 3, 2, 32},
};

// Depths 1, 2, 4 and 8 all hold palette indices and share one class. Anything above 8 other than
// 16 is treated as 32-bit, which fits because the tests open no other depths.
int class_of(int32_t depth) {
    return depth <= 8 ? convert_detail::PALETTED : depth == 16 ? convert_detail::SCREEN16 : convert_detail::SCREEN32;
}

// The plain converter's output is the reference and the packed levels must reproduce it byte for
// byte. The fixed seed makes a failure repeat on the next run. Unmarked lines and padding take
// part in the comparison too: they match only if both converters left the sentinels alone.
TEST_F(ConvertTest, PackedMatchesPlainOnRandomPagesAndMarks) {
    std::mt19937 rng(20240611);
    for (const RandomScreen& s : RANDOM_SCREENS) {
        const int32_t opened = s.mode ? screen_open(s.mode, 8, 1, SCREEN_NO_WINDOW, 0)
                                      : screen_open_size(s.width, s.height, s.depth, 1, SCREEN_NO_WINDOW, 0);
        ASSERT_EQ(opened, 0) << s.name;
        for (int32_t i = 0; i < ctx().height * ctx().pitch; ++i) ctx().visible_page[i] = static_cast<uint8_t>(rng());
        for (int i = 0; i < 256; ++i) ctx().palette[i] = static_cast<uint32_t>(rng()) & 0xFFFFFF;
        const int source_class = class_of(ctx().depth);
        for (ChannelOrder order : ORDERS) {
            // The converter returned is not used. The call is there for its side effect of filling
            // the tables that 16-bit sources are converted through.
            ASSERT_NE(select_converter(32, order), nullptr);
            for (int slot = 0; slot < 4; ++slot) {
                // Marks about two lines in three, so that converted and skipped lines follow each
                // other in irregular patterns.
                for (int32_t i = 0; i < display_lines(); ++i) ctx().dirty[i] = (rng() % 3) ? 1 : 0;
                const int32_t pitch = static_cast<int32_t>(line_bytes_for(DEPTHS[slot])) + 3;
                const auto all = variants(order, source_class, slot);
                auto plain = destination(pitch, DEPTHS[slot]);
                run(all[0], plain, pitch);
                for (size_t k = 1; k < all.size(); ++k) {
                    auto packed = destination(pitch, DEPTHS[slot]);
                    run(all[k], packed, pitch);
                    ASSERT_EQ(packed, plain) << s.name << ": " << all[k].name;
                }
            }
        }
        screen_close();
    }
}

// Below depth 8 a page byte counts only by its low depth bits (bytes written through the page
// pointer may hold more): every converter shows such a page as the same page with the bits cut.
TEST_F(ConvertTest, BytesAboveTheDepthShowTheirLowBitsAtEveryLevel) {
    std::mt19937 rng(35);
    // The fill byte 0x5A has bits set above each of these depths: cut to 1, 2 and 4 bits it
    // becomes 0, 2 and 10. A converter that compared or looked up whole bytes would therefore show
    // a different colour.
    for (const int32_t mode : {2, 1, 12, 9}) {  // depths 1, 2, 4, and 4 with the 64-colour palette
        ASSERT_EQ(screen_open(mode, 8, 1, SCREEN_NO_WINDOW, 0), 0);
        const int32_t bytes = ctx().height * ctx().pitch;
        std::vector<uint8_t> raw(static_cast<size_t>(bytes));
        for (uint8_t& b : raw) b = static_cast<uint8_t>(rng());
        // Runs of one byte too, which the packed levels store without looking each pixel up.
        std::fill(raw.begin() + 100, raw.begin() + 400, uint8_t{0x5A});
        // Taken from the open screen, so the expected page is cut exactly as that mode defines its
        // colours.
        const auto mask = static_cast<uint8_t>(ctx().color_mask);
        for (ChannelOrder order : ORDERS) {
            ASSERT_NE(select_converter(32, order), nullptr);
            for (int slot = 0; slot < 4; ++slot) {
                const int32_t pitch = static_cast<int32_t>(line_bytes_for(DEPTHS[slot]));
                for (const Variant& v : variants(order, convert_detail::PALETTED, slot)) {
                    // Each variant is compared with itself: first on the page with the extra bits
                    // removed, then on the raw bytes. The masked page has to be written again for
                    // every variant because the previous one left the raw bytes behind. That
                    // packed and plain agree with each other is tested separately.
                    for (int32_t i = 0; i < bytes; ++i) ctx().visible_page[i] = static_cast<uint8_t>(raw[i] & mask);
                    mark_all(1);
                    auto want = destination(pitch, DEPTHS[slot]);
                    run(v, want, pitch);
                    std::memcpy(ctx().visible_page, raw.data(), raw.size());
                    auto got = destination(pitch, DEPTHS[slot]);
                    run(v, got, pitch);
                    ASSERT_EQ(got, want) << "mode " << mode << ": " << v.name;
                }
            }
        }
        screen_close();
    }
}

// Pages made of runs of one index, which the packed levels store as broadcast values instead of
// looking each pixel up. Run lengths straddle and match the vector widths (16, 32, 64 indices).
struct RunPage {
    const char* name;
    int32_t width, height;
    // Both ends are included: 50 and 700 give 50 + rng() % 651, which is 50 to 700 pixels. When
    // shortest is 0 no run is ever started and the first index drawn fills the page.
    int32_t shortest, longest;  // run lengths, drawn at random; 0: the whole page one index
    int32_t interruptions;      // single pixels of another index dropped in afterwards
};

const RunPage RUN_PAGES[] = {
    {"one index everywhere, 640 wide", 640, 6, 0, 0, 0},
    {"one index, odd width 333", 333, 5, 0, 0, 0},
    {"long runs, 640 wide", 640, 8, 50, 700, 0},
    {"long runs with lone pixels", 640, 8, 100, 2000, 40},
    {"runs about one vector long", 517, 7, 12, 70, 0},
    {"short runs, odd width 127", 127, 9, 1, 9, 0},
    {"runs of 64 and 128, 1 wide", 1, 9, 64, 128, 0},
    {"long runs, width 63", 63, 9, 30, 200, 5},
    {"long runs, width 65", 65, 9, 30, 200, 5},
    {"long runs, width 2049", 2049, 3, 100, 5000, 10},
};

TEST_F(ConvertTest, RunsGiveThePlainPixelsAtEveryLevel) {
    std::mt19937 rng(1907);
    for (const RunPage& p : RUN_PAGES) {
        ASSERT_EQ(screen_open_size(p.width, p.height, 8, 1, SCREEN_NO_WINDOW, 0), 0) << p.name;
        // Writes whole page lines, not just the visible width, so any bytes beyond the width hold
        // a known index that a converter could not confuse with an unset value.
        for (int32_t y = 0; y < p.height; ++y) std::memset(ctx().visible_page + y * ctx().pitch, 0x5A, ctx().pitch);
        const int32_t pixels = p.width * p.height;
        // Runs follow the pixels of the page in reading order, so they continue across lines.
        auto at = [&](int32_t i) -> uint8_t& { return ctx().visible_page[(i / p.width) * ctx().pitch + i % p.width]; };
        uint8_t index = static_cast<uint8_t>(rng());
        // The count starts at 0, so the first pixel draws a run. A run of 3 set at pixel 0 has 2
        // left at pixel 1, 1 at pixel 2 and 0 at pixel 3, where the next run is drawn: exactly
        // three pixels.
        for (int32_t i = 0, left = 0; i < pixels; ++i, --left) {
            if (p.shortest > 0 && left == 0) {
                left = p.shortest + static_cast<int32_t>(rng() % static_cast<uint32_t>(p.longest - p.shortest + 1));
                index = static_cast<uint8_t>(rng());
            }
            at(i) = index;
        }
        // Flipping bits 0 and 7 gives an index that surely differs from the run it interrupts and
        // lies in the other half of the palette, for example 0x12 becomes 0x93. Two hits on the
        // same pixel cancel out, so the number of lone pixels is an upper limit.
        for (int32_t k = 0; k < p.interruptions; ++k) at(static_cast<int32_t>(rng() % pixels)) ^= 0x81;
        // Twice, with another palette the second time: no display value may outlive its palette.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < 256; ++i) ctx().palette[i] = static_cast<uint32_t>(rng()) & 0xFFFFFF;
            for (ChannelOrder order : ORDERS)
                for (int slot = 0; slot < 4; ++slot) {
                    for (int32_t i = 0; i < display_lines(); ++i) ctx().dirty[i] = (rng() % 4) ? 1 : 0;
                    const int32_t pitch = static_cast<int32_t>(line_bytes_for(DEPTHS[slot])) + 5;
                    const auto all = variants(order, convert_detail::PALETTED, slot);
                    auto plain = destination(pitch, DEPTHS[slot]);
                    run(all[0], plain, pitch);
                    for (size_t k = 1; k < all.size(); ++k) {
                        auto packed = destination(pitch, DEPTHS[slot]);
                        run(all[k], packed, pitch);
                        // Whole buffers: converted lines, untouched lines and the padding between.
                        ASSERT_EQ(packed, plain) << p.name << ", pass " << pass << ": " << all[k].name;
                    }
                }
        }
        screen_close();
    }
}

// convert_rect: the full conversion inside the rectangle (its marked lines), nothing outside.
struct RectCase {
    const char* name;
    int32_t mode;  // 0: 301 x 9 x 8 opened by size
    // Given as left, top, right, bottom, with right and bottom just outside. {300, 8, 301, 9} is
    // thus the single bottom right pixel of a 301 x 9 screen, and equal or reversed edges contain
    // nothing.
    DisplayRect rect;
};

const RectCase RECT_CASES[] = {
    {"inside", 0, {17, 2, 250, 7}},
    {"one pixel", 0, {300, 8, 301, 9}},
    {"clipped on every side", 0, {-40, -3, 400, 30}},
    {"empty", 0, {50, 4, 50, 8}},
    {"inverted", 0, {60, 6, 20, 2}},
    {"outside", 0, {310, 0, 320, 9}},
    {"doubled lines, odd top and bottom", 2, {3, 5, 77, 12}},
};

TEST_F(ConvertTest, RectsConvertOnlyTheirMarkedPixelsAtEveryLevel) {
    std::mt19937 rng(77);
    for (const RectCase& c : RECT_CASES) {
        ASSERT_EQ(c.mode ? screen_open(c.mode, 8, 1, SCREEN_NO_WINDOW, 0)
                         : screen_open_size(301, 9, 8, 1, SCREEN_NO_WINDOW, 0),
                  0)
            << c.name;
        // About four pixels in five get index 7, so the page offers runs for the broadcast path,
        // broken up by random indices that have to be looked up.
        for (int32_t i = 0; i < ctx().height * ctx().pitch; ++i)
            ctx().visible_page[i] = static_cast<uint8_t>(rng() % 5 ? 7 : rng());  // runs and noise
        for (int32_t i = 0; i < display_lines(); ++i) ctx().dirty[i] = (rng() % 3) ? 1 : 0;
        // With doubled lines the rectangle's top of 5 becomes 5 / 2 * 2 = 4, and a bottom of 11
        // would become 12. Clipping comes before the rounding, so a top of -3 starts at 0 and a
        // bottom of 30 stops at the last display line. An inverted rectangle keeps its top below
        // its bottom edge and selects no line.
        const int32_t m = ctx().line_multiplier;
        // Lines widen to whole page rows.
        const int32_t top = std::max(c.rect.top, 0) / m * m;
        const int32_t bottom = std::min((std::min(c.rect.bottom, display_lines()) + m - 1) / m * m, display_lines());
        for (ChannelOrder order : ORDERS)
            for (int slot = 0; slot < 4; ++slot) {
                const int32_t bytes = (DEPTHS[slot] + 7) / 8;
                const int32_t pitch = static_cast<int32_t>(line_bytes_for(DEPTHS[slot])) + 3;
                const auto all = variants(order, convert_detail::PALETTED, slot);
                // One full plain conversion serves as the reference for every variant, as the
                // page, palette and marks stay the same throughout the inner loop.
                auto full = destination(pitch, DEPTHS[slot]);
                run(all[0], full, pitch);
                for (const Variant& v : all) {
                    // The converter is called by convert_rect here and not by run(), so the level
                    // has to be selected beforehand.
                    if (v.packed) {
                        ASSERT_TRUE(use_packed_level(v.level));
                    }
                    auto dst = destination(pitch, DEPTHS[slot]);
                    convert_rect(v.convert, bytes, dst.data(), pitch, c.rect);
                    for (size_t i = 0; i < dst.size(); ++i) {
                        const int32_t y = static_cast<int32_t>(i / pitch);
                        // Maps a byte back to its pixel. The three padding bytes give columns at
                        // or beyond the width, and the test against the width excludes them even
                        // when the rectangle reaches further right, as in the case clipped on
                        // every side.
                        const int32_t x = static_cast<int32_t>(i % pitch) / bytes;
                        const bool inside = ctx().dirty[y] && y >= top && y < bottom && x >= c.rect.left &&
                                            x < c.rect.right && x < ctx().width;
                        ASSERT_EQ(dst[i], inside ? full[i] : SENTINEL) << c.name << " " << v.name << " byte " << i;
                    }
                }
            }
        screen_close();
    }
}

// ---- the line walk -----------------------------------------------------------------------------

// Every converter, each with the depth of the screens it reads.
struct AnyConverter {
    // The source depth is the one to open a screen with before calling the converter. The display
    // depth is the one used to size the destination and to select.
    std::string name;
    Converter convert;
    int32_t source_depth;
    int32_t display_bits;
};

std::vector<AnyConverter> every_converter() {
    std::vector<AnyConverter> all;
    // The entry number alone gives both depths: entry 17 is 5 within its group of twelve, so it
    // reads 16-bit screens and writes DEPTHS[1], 16 bits. The channel order and the plain or
    // packed half do not affect either.
    for (int i = 0; i < CONVERTER_COUNT; ++i) {
        const int within = i % 12;
        const int32_t depth = within < 4 ? 8 : within < 8 ? 16 : 32;
        all.push_back({"entry " + std::to_string(i), CONVERTER_TABLE[i], depth, DEPTHS[within % 4]});
    }
    all.push_back({"copy_lines", copy_lines, 8, 8});
    return all;
}

// Two marked lines have unmarked neighbours above and below, so a converter that ignores a mark or
// writes past its line meets sentinels. The page is not filled here: the expected zeros count on a
// newly opened page being black.
TEST_F(ConvertTest, ClearMarkLeavesDestinationLineUntouched) {
    for (const AnyConverter& c : every_converter()) {
        ASSERT_EQ(screen_open_size(70, 6, c.source_depth, 1, SCREEN_NO_WINDOW, 0), 0);
        // A black page with a black palette: a converted line holds only zero bytes.
        std::memset(ctx().palette, 0, 256 * sizeof(uint32_t));
        mark_all(0);
        ctx().dirty[1] = ctx().dirty[4] = 1;
        // Selected only to prepare the tables for 16-bit sources; the converter under test is
        // called from the list, whatever the selection returned. Blue_low serves for all of them
        // since black is zero bytes in either order.
        ASSERT_NE(select_converter(c.display_bits, B), nullptr);
        const int32_t pitch = 70 * 4 + 8;
        auto dst = destination(pitch, c.display_bits);
        c.convert(dst.data(), pitch);
        const size_t used = static_cast<size_t>(70) * ((c.display_bits + 7) / 8);
        for (int32_t y = 0; y < 6; ++y) {
            const uint8_t* line = dst.data() + static_cast<size_t>(y) * pitch;
            // The last line has no padding, so its length is what remains of the vector: 70
            // pixels' worth of bytes instead of the pitch.
            const size_t n = y == 5 ? dst.size() - static_cast<size_t>(y) * pitch : static_cast<size_t>(pitch);
            for (size_t i = 0; i < n; ++i) {
                const bool converted = ctx().dirty[y] && i < used;
                ASSERT_EQ(line[i], converted ? 0 : SENTINEL) << c.name << " line " << y << " byte " << i;
            }
        }
        for (int32_t y = 0; y < 6; ++y)
            EXPECT_EQ(ctx().dirty[y], y == 1 || y == 4 ? 1 : 0) << c.name << " must not change the marks";
        screen_close();
    }
}

// The span walk (convert_changed_spans): the finder is asked once for each page row with a marked
// line, with that row of the page, and exactly the columns it names are converted, in every
// display line of the row, as the full conversion converts them; nothing else is written.
struct SpanRecorder {
    // Both lists grow together, one element per question asked, so the same position in each
    // belongs to the same row.
    std::vector<int32_t> rows;
    std::vector<const uint8_t*> lines;
};
// The test screens have nine rows and there are nine spans, so each row gets its own. The end
// column is excluded: {300, 301} is the last column of a 301-pixel row, while {0, 0}, {50, 50} and
// {5, 4} ask for nothing.
constexpr ColumnSpan ROW_SPANS[] = {{0, 301}, {17, 250}, {300, 301}, {0, 0},  {50, 50},
                                    {5, 4},   {0, 1},    {100, 133}, {1, 300}};
// The answer depends on the row number alone, so the test can work out later which columns were
// named without having stored them.
ColumnSpan record_span(void* state, int32_t row, const uint8_t* line) {
    auto& r = *static_cast<SpanRecorder*>(state);
    r.rows.push_back(row);
    r.lines.push_back(line);
    return ROW_SPANS[row % std::size(ROW_SPANS)];
}

TEST_F(ConvertTest, SpanWalkConvertsTheColumnsItIsGivenAtEveryLevel) {
    std::mt19937 rng(29);
    const std::vector<PackedLevel> levels = available_levels();
    for (const AnyConverter& c : every_converter())
        for (int32_t multiplier : {1, 2})
            for (size_t level = 0; level < std::max<size_t>(levels.size(), 1); ++level) {
                if (!levels.empty()) {
                    ASSERT_TRUE(use_packed_level(levels[level]));
                }
                ASSERT_EQ(screen_open_size(301, 9, c.source_depth, 1, SCREEN_NO_WINDOW, 0), 0);
                // The walk is the same for doubled lines; only the marks and display lines double.
                std::vector<uint8_t> marks(static_cast<size_t>(9 * multiplier));
                // The screen is opened with one mark per row, but the doubled case needs 18. A
                // local vector takes the place of the marks, and the original pointer and
                // multiplier have to be restored before the screen is closed, or the context would
                // be left pointing into memory that dies with this iteration.
                uint8_t* const own_marks = ctx().dirty;
                ctx().line_multiplier = multiplier;
                ctx().dirty = marks.data();
                for (int32_t i = 0; i < ctx().height * ctx().pitch; ++i)
                    ctx().visible_page[i] = static_cast<uint8_t>(rng() % 4 ? 9 : rng());
                ASSERT_TRUE(c.display_bits == 8 || select_converter(c.display_bits, B) != nullptr);
                const int32_t bytes = (c.display_bits + 7) / 8;
                const int32_t pitch = static_cast<int32_t>(line_bytes_for(c.display_bits)) + 3;
                // The reference comes from the same converter at the same level with every line
                // marked. This test therefore judges which pixels the walk writes, not whether
                // their colours are right.
                auto full = destination(pitch, c.display_bits);
                mark_all(1);
                c.convert(full.data(), pitch);
                for (uint8_t& m : marks) m = rng() % 3 ? 0 : 1;
                marks[1] = 1;  // row 0 (or 1 with doubled lines) is always asked
                const std::vector<uint8_t> marks_before = marks;
                auto dst = destination(pitch, c.display_bits);
                SpanRecorder recorder;
                convert_changed_spans(c.convert, bytes, dst.data(), pitch, record_span, &recorder);
                const std::string what = c.name + " x" + std::to_string(multiplier) + " level " + std::to_string(level);
                std::vector<int32_t> want_rows;
                // A row is asked about when any of its display lines is marked. Comparing the
                // whole list afterwards also checks that rows come in ascending order and none is
                // asked about twice.
                for (int32_t row = 0; row < 9; ++row)
                    if (std::any_of(&marks[row * multiplier], &marks[(row + 1) * multiplier], [](uint8_t m) { return m; }))
                        want_rows.push_back(row);
                ASSERT_EQ(recorder.rows, want_rows) << what;
                for (size_t i = 0; i < want_rows.size(); ++i)
                    ASSERT_EQ(recorder.lines[i], ctx().visible_page + want_rows[i] * ctx().pitch) << what;
                for (size_t i = 0; i < dst.size(); ++i) {
                    const int32_t line = static_cast<int32_t>(i / pitch), row = line / multiplier;
                    const int32_t x = static_cast<int32_t>(i % pitch) / bytes;
                    const ColumnSpan span = ROW_SPANS[row % std::size(ROW_SPANS)];
                    // Unlike the rectangle test, this one looks at the row and not at the mark of
                    // the line itself: when one line of a doubled row is marked, both lines must
                    // receive the span.
                    const bool inside = std::find(want_rows.begin(), want_rows.end(), row) != want_rows.end() &&
                                        x >= span.first && x < span.end && static_cast<int32_t>(i % pitch) < 301 * bytes;
                    ASSERT_EQ(dst[i], inside ? full[i] : SENTINEL) << what << " byte " << i;
                }
                ASSERT_EQ(marks, marks_before) << what << ": the marks stay";
                ctx().dirty = own_marks;
                ctx().line_multiplier = 1;
                screen_close();
            }
}

TEST_F(ConvertTest, DoubledLineIsConvertedForEachOfItsMarks) {
    ASSERT_EQ(screen_open(8, 8, 1, SCREEN_NO_WINDOW, 0), 0);
    ASSERT_EQ(ctx().line_multiplier, 2);
    // Each row holds a single index, its number modulo 16, so a display line filled from a
    // neighbouring row shows another palette entry.
    for (int32_t y = 0; y < ctx().height; ++y)
        std::memset(ctx().visible_page + y * ctx().pitch, y % 16, static_cast<size_t>(ctx().width));
    mark_all(0);
    const int marked[] = {1, 2, 3, 398};  // second of row 0, both of row 1, first of row 199
    for (int i : marked) ctx().dirty[i] = 1;
    const int32_t pitch = ctx().width * 4;
    // The groups of twelve run plain red_low, plain blue_low, packed red_low, packed blue_low, and
    // entry 3 of each turns palette indices into 32-bit pixels. They are taken from the table
    // directly because selection does not hand out the packed group for doubled lines.
    for (int group : {0, 1, 2, 3}) {
        const ChannelOrder order = group % 2 ? B : R;
        auto dst = destination(pitch, 32);
        CONVERTER_TABLE[group * 12 + 3](dst.data(), pitch);
        for (int32_t line = 0; line < display_lines(); ++line) {
            const bool is_marked = std::find(std::begin(marked), std::end(marked), line) != std::end(marked);
            const uint32_t c = ctx().palette[(line / 2) % 16];
            // Palette entries have red lowest, so red_low takes them as they are and blue_low
            // swaps the outer bytes: 0x5555FF becomes 0xFF5555. An unmarked line must still read
            // as four sentinel bytes.
            const uint32_t want = is_marked ? (order == B ? (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF) : c)
                                            : 0xA5A5A5A5u;
            // At a width of 640 this samples columns 0, 213, 426 and 639, so the first and last
            // pixels are among them.
            for (int32_t x = 0; x < ctx().width; x += 213) {
                uint32_t got;
                std::memcpy(&got, dst.data() + static_cast<size_t>(line) * pitch + 4 * x, 4);
                ASSERT_EQ(got, want) << "group " << group << " line " << line << " x " << x;
            }
        }
    }
}

TEST_F(ConvertTest, ConvertersDoNothingWithoutAScreenOrDestinationOrOnAWiderSource) {
    // Exactly four lines of 16 bytes, enough for the 4 x 4 screen opened below at 32 bits per
    // pixel.
    std::vector<uint8_t> dst(64, SENTINEL);
    for (const AnyConverter& c : every_converter()) {
        c.convert(dst.data(), 16);  // no screen open
        ASSERT_EQ(dst, std::vector<uint8_t>(64, SENTINEL)) << c.name;
    }
    ASSERT_EQ(screen_open_size(4, 4, 8, 1, SCREEN_NO_WINDOW, 0), 0);
    mark_all(1);
    for (const AnyConverter& c : every_converter()) {
        c.convert(nullptr, 16);
        // Converters of 16- and 32-bit screens would read past a paletted page; copy_lines
        // copies pitch bytes whatever the depth.
        if (c.source_depth > 8 && c.convert != copy_lines) {
            c.convert(dst.data(), 16);
            ASSERT_EQ(dst, std::vector<uint8_t>(64, SENTINEL)) << c.name;
        }
    }
}

// ---- selection ---------------------------------------------------------------------------------

TEST_F(ConvertTest, SelectionFollowsGroupClassAndDepth) {
    EXPECT_EQ(select_converter(32, B), nullptr) << "no screen open";

    ASSERT_EQ(screen_open(18, 8, 1, SCREEN_NO_WINDOW, 0), 0);
    // Sets and clears the flag by hand, so both groups are checked whatever processor the test
    // runs on. The flag decides between the plain and packed halves of the table; the packed level
    // plays no part in the entry returned.
    for (bool packed_flag : {true, false}) {
        if (packed_flag) ctx().set(ctx_flag::mmx_present);
        else ctx().clear(ctx_flag::mmx_present);
        for (ChannelOrder order : ORDERS) {
            EXPECT_EQ(select_converter(8, order), copy_lines) << "8-bit display, packed " << packed_flag;
            for (int slot = 0; slot < 4; ++slot)
                EXPECT_EQ(select_converter(DEPTHS[slot], order),
                          CONVERTER_TABLE[table_index(packed_flag, order, convert_detail::PALETTED, slot)])
                    << order_name(order) << " " << DEPTHS[slot] << ", packed " << packed_flag;
        }
    }
    // Only the exact depths are accepted, with no rounding to the nearest one, and negative and
    // extreme values must be refused as well.
    for (int32_t bits : {0, 1, 7, 9, 12, 14, 17, 23, 31, 33, 64, -16, INT_MIN, INT_MAX})
        EXPECT_EQ(select_converter(bits, B), nullptr) << bits;
    EXPECT_EQ(select_converter(32, static_cast<ChannelOrder>(7)), nullptr);

    // Overwrites the depth of the open screen to reach values that opening is not asked for here.
    // It is restored after each check so that later code, closing included, sees the real depth.
    // Even an 8-bit display is refused for such a depth.
    for (int32_t bad_depth : {0, 3, 5, 7, 12, 64, -8}) {
        const int32_t kept = ctx().depth;
        ctx().depth = bad_depth;
        EXPECT_EQ(select_converter(32, B), nullptr) << "screen depth " << bad_depth;
        EXPECT_EQ(select_converter(8, B), nullptr) << "screen depth " << bad_depth;
        ctx().depth = kept;
    }
}

TEST_F(ConvertTest, DoubledLinesGetThePlainGroupEvenWithPackedInstructions) {
    for (int32_t mode : {2, 8}) {
        ASSERT_EQ(screen_open(mode, 8, 1, SCREEN_NO_WINDOW, 0), 0);
        // With the flag set explicitly, the plain group can only be the result of the doubled
        // lines and not of a processor without packed instructions.
        ctx().set(ctx_flag::mmx_present);
        for (ChannelOrder order : ORDERS) {
            EXPECT_EQ(select_converter(8, order), copy_lines);
            for (int slot = 0; slot < 4; ++slot)
                EXPECT_EQ(select_converter(DEPTHS[slot], order),
                          CONVERTER_TABLE[table_index(false, order, convert_detail::PALETTED, slot)])
                    << "mode " << mode;
        }
    }
}

TEST_F(ConvertTest, TrueColourScreensCopyTheirOwnFormatAndRefuseAPalettedDisplay) {
    struct Row {
        int32_t depth;
        int source_class;
        int32_t own_bits;
    };
    // Blue_low at the screen's own depth is the screen's own pixel layout, so lines can be copied.
    // Red_low at that depth has red and blue exchanged and still needs a real converter, which is
    // why the loop over the slots uses R.
    for (const Row& r : {Row{16, convert_detail::SCREEN16, 16}, Row{32, convert_detail::SCREEN32, 32}}) {
        ASSERT_EQ(screen_open_size(64, 8, r.depth, 1, SCREEN_NO_WINDOW, 0), 0);
        ctx().set(ctx_flag::mmx_present);
        EXPECT_EQ(select_converter(8, B), nullptr) << r.depth;
        EXPECT_EQ(select_converter(r.own_bits, B), copy_lines) << r.depth;
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(select_converter(DEPTHS[slot], R), CONVERTER_TABLE[table_index(true, R, r.source_class, slot)])
                << r.depth << " " << DEPTHS[slot];
    }
    // copy_lines stands exactly where source and display formats agree.
    for (int i = 0; i < CONVERTER_COUNT; ++i) {
        // Taken modulo 24 to cover the plain and packed halves together: 12 selects blue_low, then
        // 4 + 1 is a 16-bit source at 16 bits and 8 + 3 a 32-bit source at 32 bits. That makes
        // entries 17, 23, 41 and 47.
        const bool same_format = i % 24 == 12 + 4 + 1 || i % 24 == 12 + 8 + 3;
        EXPECT_EQ(CONVERTER_TABLE[i] == copy_lines, same_format) << "entry " << i;
    }
}

TEST_F(ConvertTest, SelectionRefillsTheTablesOfSixteenBitScreens) {
    ASSERT_EQ(screen_open_size(16, 1, 16, 1, SCREEN_NO_WINDOW, 0), 0);
    for (int32_t x = 0; x < 16; ++x) {
        const uint16_t p = 0xFAAA;
        std::memcpy(ctx().visible_page + 2 * x, &p, 2);
    }
    // Spoils the table after the screen is open, so the right colours below can come only from the
    // selection that follows having filled it again.
    std::memset(conversion_table, 0xFF, 2048);
    const Converter c = select_converter(32, R);
    ASSERT_NE(c, nullptr);
    mark_all(1);
    std::vector<uint8_t> dst(64, SENTINEL);
    c(dst.data(), 64);
    // 0xFAAA holds 31, 21 and 10, which widen to 255, 85 and 82. With red lowest the bytes are FF
    // 55 52, followed by the unused zero byte.
    for (int32_t x = 0; x < 16; ++x)
        ASSERT_EQ(std::vector<uint8_t>(dst.begin() + 4 * x, dst.begin() + 4 * x + 4),
                  (std::vector<uint8_t>{0xFF, 0x55, 0x52, 0}))
            << x;
}

TEST_F(ConvertTest, PackedLevelsCanBeChosenOnlyWhenAvailable) {
    // Availability is taken from whether a level has converters, and choosing must agree with it.
    // The name is compared only after a successful choice, since a refused one is not required to
    // change what is in use.
    for (int i = 0; i < PACKED_LEVEL_COUNT; ++i) {
        const auto level = static_cast<PackedLevel>(i);
        const bool available = packed_converters_for(level) != nullptr;
        EXPECT_EQ(use_packed_level(level), available) << packed_level_name(level);
        if (available) {
            EXPECT_STREQ(packed_level_in_use(), packed_level_name(level));
        }
    }
    // One past the last level must be turned down by the range check and not looked up.
    EXPECT_FALSE(use_packed_level(static_cast<PackedLevel>(PACKED_LEVEL_COUNT)));
#if defined(__x86_64__)
    EXPECT_NE(packed_converters_for(PackedLevel::sse2), nullptr) << "SSE2 is part of x86-64";
#endif
}

}  // namespace
