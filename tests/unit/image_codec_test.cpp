// The BMP and PCX readers against small files built byte by byte here: every supported layout
// decodes to the expected pixels, and damaged or unsupported files are refused with a reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image/bmp_reader.h"
#include "image/bmp_writer.h"
#include "image/image_limits.h"
#include "image/pcx_reader.h"

using namespace pscreen;

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low 16 bits of v, low byte first, and drops the rest. Both bytes must already exist
// in b, since nothing here grows it.
void put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Passing the whole of v for the first half works because put16 drops the upper bits: 0x11223344
// is stored as 44 33 22 11.
void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, v);
    put16(b, at + 2, v >> 16);
}

// The cases fill this by position, so the order of the fields is part of every case; a field added
// in the middle would shift the values after it. Trailing fields can be left out and take the
// defaults: an uncompressed picture under a 40-byte header, with no masks and a colour count of 0.
struct BmpLayout {
    int32_t width;
    int32_t height;  // negative: top-down
    uint16_t bits;
    uint32_t compression = 0;
    Bytes palette = {};  // stored entries (B, G, R, 0 each; B, G, R for the core header)
    Bytes pixels = {};   // the stored pixel data
    uint32_t header = 40;
    std::vector<uint32_t> masks = {};  // after a 40-byte header
    uint32_t colours_used = 0;
};

// Lays the file out as 14 bytes of file header, the picture header, the masks, the palette and
// then the pixels. With a 40-byte header and two 4-byte palette entries the pixels start at 14 +
// 40 + 8 = 62. Everything not set below stays 0. A header size that is neither 12 nor at least 16
// gets its size field and nothing more, which is what the case of unknown size needs.
Bytes bmp(const BmpLayout& s) {
    const uint32_t offset = 14 + s.header + static_cast<uint32_t>(s.masks.size() * 4 + s.palette.size());
    Bytes b(offset, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, offset + static_cast<uint32_t>(s.pixels.size()));
    put32(b, 10, offset);
    put32(b, 14, s.header);
    // The core header holds 16-bit sizes, so its fields sit closer together than those of the
    // longer headers.
    if (s.header == 12) {
        put16(b, 18, static_cast<uint32_t>(s.width));
        put16(b, 20, static_cast<uint32_t>(s.height));
        put16(b, 22, 1);
        put16(b, 24, s.bits);
    } else if (s.header >= 16) {
        // The OS/2 2.x header may end after any field; those it leaves out count as 0.
        put32(b, 18, static_cast<uint32_t>(s.width));
        // The cast keeps the two's complement bits, so -2 is stored as 0xFFFFFFFE and reads back
        // as a negative, top-down height.
        put32(b, 22, static_cast<uint32_t>(s.height));
        put16(b, 26, 1);
        put16(b, 28, s.bits);
        // A field is written only if the header reaches past its end. Compression takes bytes 30
        // to 33, which needs 14 + 20 bytes; the colour count takes 46 to 49 and needs 14 + 36.
        // Without these checks a 16-byte header would have its palette area written over.
        if (s.header >= 20) put32(b, 30, s.compression);
        if (s.header >= 36) put32(b, 46, s.colours_used);
    }
    size_t at = 14 + s.header;
    // The expression moves at forward by 4 but yields its old value, so each mask lands where at
    // stood. After the loop at is the start of the palette.
    for (uint32_t m : s.masks) put32(b, (at += 4) - 4, m);
    std::copy(s.palette.begin(), s.palette.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    for (uint8_t p : s.pixels) b.push_back(p);
    return b;
}

// The masks where the 52- and 56-byte headers hold them, right after the first 40 bytes.
Bytes masks_in_header(Bytes b, const std::vector<uint32_t>& masks) {
    // Offsets 54, 58 and 62 lie inside the header here, so the header must be at least 52 bytes
    // long; otherwise the masks would overwrite the palette or pixels.
    for (size_t i = 0; i < masks.size(); ++i) put32(b, 14 + 40 + 4 * i, masks[i]);
    return b;
}

// Two palette entries in stored order: (1, 2, 3) and (200, 100, 50) as red, green, blue.
const Bytes PAL2 = {3, 2, 1, 0, 50, 100, 200, 0};
// Decoded palette entries carry red in the low byte, the reverse of the stored order: RGB_A is
// 0x030201 and RGB_B is 0x3264C8.
constexpr uint32_t RGB_A = 1 | 2 << 8 | 3 << 16, RGB_B = 200 | 100 << 8 | 50 << 16;

// Expected pixels are one index per byte for an indexed picture and three bytes, red first, for
// the others, without any row padding. An empty palette means "not compared" in the BMP test, but
// the PCX test compares it as it stands.
struct DecodeCase {
    const char* name;
    Bytes file;
    int32_t width, height;
    bool indexed;
    Bytes pixels;  // top row first
    std::vector<uint32_t> palette;
};

// Rows are padded to 4 bytes and stored bottom line first unless the height is negative. In the
// first case 0xA0 (bits 101) is the bottom line and 0x40 (bits 010) the top one, so the result
// begins 0, 1, 0. In the 5-5-5 case the bytes 0x1F, 0xFC form 0xFC1F: red 31, green 0, blue 31
// once the top bit is ignored, and 31 is scaled to 255.
std::vector<DecodeCase> bmp_cases() {
    return {
        {"1-bit, rows bottom-up, padded to 4 bytes", bmp({3, 2, 1, 0, PAL2, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}}), 3, 2, true,
         {0, 1, 0, 1, 0, 1}, {RGB_A, RGB_B}},
        {"4-bit, two colours used", bmp({3, 2, 4, 0, PAL2, {0x10, 0x10, 0, 0, 0x01, 0x00, 0, 0}, 40, {}, 2}), 3, 2, true,
         {0, 1, 0, 1, 0, 1}, {RGB_A, RGB_B}},
        {"8-bit, top-down", bmp({2, -2, 8, 0, PAL2, {1, 0, 0, 0, 0, 1, 0, 0}, 40, {}, 2}), 2, 2, true, {1, 0, 0, 1},
         {RGB_A, RGB_B}},
        {"8-bit, 12-byte core header, palette up to the pixels", bmp({2, 1, 8, 0, {3, 2, 1, 50, 100, 200}, {1, 0, 0, 0}, 12}),
         2, 1, true, {1, 0}, {RGB_A, RGB_B}},
        {"24-bit, blue first, rows padded", bmp({2, 2, 24, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}}), 2, 2,
         false, {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}, {}},
        {"32-bit, blue first, fourth byte ignored", bmp({1, 1, 32, 0, {}, {30, 20, 10, 99}}), 1, 1, false, {10, 20, 30}, {}},
        {"32-bit with bit-field masks", bmp({1, 1, 32, 3, {}, {0x00, 0x0A, 0x14, 0x1E}, 40, {0x0000FF00, 0x00FF0000, 0xFF000000}}), 1,
         1, false, {10, 20, 30}, {}},
        {"32-bit with 5-6-5 masks scales the channels", bmp({1, 1, 32, 3, {}, {0xFF, 0xFF, 0, 0}, 40, {0xF800, 0x07E0, 0x001F}}), 1,
         1, false, {255, 255, 255}, {}},
        {"16-bit 5-5-5, the top bit unused", bmp({2, 1, 16, 0, {}, {0x1F, 0xFC, 0xE0, 0x03}}), 2, 1, false,
         {255, 0, 255, 0, 255, 0}, {}},
        {"16-bit 5-6-5 bit fields", bmp({1, 1, 16, 3, {}, {0x1F, 0xF8, 0, 0}, 40, {0xF800, 0x07E0, 0x001F}}), 1, 1, false,
         {255, 0, 255}, {}},
        {"16-bit bit fields in a 56-byte header", masks_in_header(bmp({1, 1, 16, 3, {}, {0xE0, 0x07, 0, 0}, 56}),
                                                                   {0xF800, 0x07E0, 0x001F}),
         1, 1, false, {0, 255, 0}, {}},
        {"2-bit", bmp({3, 1, 2, 0, PAL2, {0x40, 0, 0, 0}}), 3, 1, true, {1, 0, 0}, {RGB_A, RGB_B}},
        {"OS/2 2.x header of 16 bytes, palette up to the pixels", bmp({2, 1, 8, 0, PAL2, {1, 0, 0, 0}, 16}), 2, 1, true,
         {1, 0}, {RGB_A, RGB_B}},
        {"OS/2 2.x header of 64 bytes", bmp({2, 1, 8, 0, PAL2, {0, 1, 0, 0}, 64, {}, 2}), 2, 1, true, {0, 1},
         {RGB_A, RGB_B}},
        // A run of 3 alternating the nibbles 1 and 0, a literal of 3 nibbles (two bytes), the end.
        {"RLE4 runs and literals", bmp({6, 1, 4, 2, PAL2, {3, 0x10, 0, 3, 0x01, 0x10, 0, 1}}), 6, 1, true,
         {1, 0, 1, 0, 1, 1}, {RGB_A, RGB_B}},
        // Bottom line: a run of 3 of index 1, end of line. Top line: a literal run of 3 (padded), a
        // move one right, a run of one, the end of the picture; pixels never written stay 0.
        {"RLE8 runs, literals, moves and ends",
         bmp({5, 2, 8, 1, PAL2, {3, 1, 0, 0, 0, 3, 1, 0, 1, 0, 0, 2, 1, 0, 1, 1, 0, 1}, 40, {}, 2}), 5, 2, true,
         {1, 0, 1, 0, 1, 1, 1, 1, 0, 0}, {RGB_A, RGB_B}},
    };
}

// A PCX file of 8 bits and one plane: header, the given runs, then the palette (entry i = i, 2i, 3i).
Bytes pcx(int32_t width, int32_t height, uint32_t bytes_per_line, const Bytes& runs, uint8_t bits = 8, uint8_t planes = 1) {
    Bytes b(128, 0);
    b[0] = 0x0A;
    b[1] = 5;
    b[2] = 1;
    b[3] = bits;
    // The window starts at (10, 20) and its far corner is inclusive: width 3 gives 10 to 12. A
    // reader that took the far corner alone for the size would fail every case.
    put16(b, 4, 10);
    put16(b, 6, 20);
    put16(b, 8, static_cast<uint32_t>(10 + width - 1));
    put16(b, 10, static_cast<uint32_t>(20 + height - 1));
    b[65] = planes;
    put16(b, 66, bytes_per_line);
    for (uint8_t r : runs) b.push_back(r);
    // The marker and the 768 palette bytes make a tail of 769 bytes, a length other code here
    // counts back from the end. Components wrap at 256, so entry 100 is 100, 200, 44.
    b.push_back(0x0C);
    for (int i = 0; i < 256; ++i)
        for (int c = 1; c <= 3; ++c) b.push_back(static_cast<uint8_t>(i * c));
    return b;
}

// A PCX file of up to 16 colours: header palette entry i = (10i, 20i, 5i), no palette at the end.
Bytes pcx16(int32_t width, uint32_t bytes_per_line, const Bytes& runs, uint8_t bits, uint8_t planes,
            bool alike_entries = false) {
    Bytes b = pcx(width, 1, bytes_per_line, runs, bits, planes);
    // Cuts off the marker and the palette that pcx() always appends, leaving only the header's 16
    // entries at bytes 16 to 63.
    b.resize(b.size() - 769);
    for (int i = 0; i < 16; ++i) {
        b[16 + 3 * i] = alike_entries ? 0 : static_cast<uint8_t>(10 * i);
        // Wraps from entry 13 on: 20 * 13 = 260 is stored as 4. pcx16_palette() masks in the same
        // way, so the two must change together.
        b[17 + 3 * i] = alike_entries ? 0 : static_cast<uint8_t>(20 * i);
        b[18 + 3 * i] = alike_entries ? 0 : static_cast<uint8_t>(5 * i);
    }
    return b;
}

Bytes version3(Bytes b) {
    b[1] = 3;
    return b;
}

std::vector<uint32_t> pcx16_palette(uint32_t count) {
    std::vector<uint32_t> p;
    // The brackets are needed because & binds more loosely than << and *. The count is that of the
    // colours the depth allows: 4 for two bits, 16 for four.
    for (uint32_t i = 0; i < count; ++i) p.push_back((10 * i & 0xFF) | (20 * i & 0xFF) << 8 | (5 * i & 0xFF) << 16);
    return p;
}

std::vector<uint32_t> pcx_palette() {
    std::vector<uint32_t> p;
    // Repeats the palette written by pcx(), wrapped alike, with red in the low byte.
    for (uint32_t i = 0; i < 256; ++i) p.push_back((i & 0xFF) | ((2 * i) & 0xFF) << 8 | ((3 * i) & 0xFF) << 16);
    return p;
}

TEST(ImageCodec, BmpLayoutsDecode) {
    for (const DecodeCase& c : bmp_cases()) {
        SCOPED_TRACE(c.name);
        RasterImage image;
        std::string fault;
        // A failed decode leaves nothing worth comparing, so the test stops here. Image and reason
        // are new for each case, so nothing carries over from the one before.
        ASSERT_TRUE(read_bmp(c.file, image, fault)) << fault;
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.indexed, c.indexed);
        EXPECT_EQ(image.pixels, c.pixels);
        if (!c.palette.empty()) {
            EXPECT_EQ(image.palette, c.palette);
        }
    }
}

TEST(ImageCodec, PcxDecodesRunsLiteralsAndPalette) {
    // Line 1: a run of three 5s and the pad byte; line 2: 0xC7 (a run of one, as a literal of that
    // value must be), 1, and a run crossing into nothing further.
    const Bytes file = pcx(3, 2, 4, {0xC3, 5, 0, 0xC1, 0xC7, 1, 0xC2, 2});
    RasterImage image;
    std::string fault;
    ASSERT_TRUE(read_pcx(file, image, fault)) << fault;
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_TRUE(image.indexed);
    // Each line decodes to 4 bytes for 3 pixels. The 0 after the first run and the second 2 of the
    // last run are that fourth byte and must not appear.
    EXPECT_EQ(image.pixels, (Bytes{5, 5, 5, 0xC7, 1, 2}));
    EXPECT_EQ(image.palette, pcx_palette());
}

std::vector<DecodeCase> pcx_cases() {
    Bytes wrong_marker = pcx(3, 2, 4, {0xC3, 5, 0, 0xC1, 0xC7, 1, 0xC2, 2});
    // Spoils only the marker and keeps all 768 palette bytes, so this file must still decode. The
    // refused cases hold the counterpart, where the palette is cut as well.
    wrong_marker[wrong_marker.size() - 769] = 0x0D;
    // In the first case 0xA5 gives 1, 0, 1, 0, 0, 1, 0, 1. The next byte, 0xC0, has its two top
    // bits set and would read as a run, so it is written as a run of one, 0xC1 0xC0; its first two
    // bits finish the 10 pixels. In the RGB case the line holds the whole of each plane in turn,
    // so 10, 20 are the reds of both pixels, 30, 40 the greens and 50, 60 the blues.
    return {
        {"1 bit, one plane: black and white whatever the header holds", pcx16(10, 2, {0xA5, 0xC1, 0xC0}, 1, 1), 10, 1,
         true, {1, 0, 1, 0, 0, 1, 0, 1, 1, 1}, {0x000000, 0xFFFFFF}},
        {"1 bit, one plane, header entries 0", pcx16(2, 2, {0x80, 0}, 1, 1, true), 2, 1, true, {1, 0},
         {0x000000, 0xFFFFFF}},
        {"4 bits, version 3: the standard 16 colours", version3(pcx16(2, 1, {0x0F}, 4, 1)), 2, 1, true, {0, 15},
         {0x000000, 0xAA0000, 0x00AA00, 0xAAAA00, 0x0000AA, 0xAA00AA, 0x0055AA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55,
          0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF}},
        // Planes 0 to 3 of one line of 8 pixels: pixel x takes bit 7 - x of each as its bits 0 to 3.
        {"1 bit in four planes: 16 colours", pcx16(8, 1, {0xC1, 0xFF, 0x0F, 0x33, 0x55}, 1, 4), 8, 1, true,
         {1, 9, 5, 13, 3, 11, 7, 15}, pcx16_palette(16)},
        {"2 bits packed", pcx16(4, 1, {0x1B}, 2, 1), 4, 1, true, {0, 1, 2, 3}, pcx16_palette(4)},
        {"4 bits packed", pcx16(3, 2, {0x12, 0x30}, 4, 1), 3, 1, true, {1, 2, 3}, pcx16_palette(16)},
        {"8 bits in three planes: RGB", pcx(2, 1, 2, {10, 20, 30, 40, 50, 60}, 8, 3), 2, 1, false,
         {10, 30, 50, 20, 40, 60}, {}},
        {"8 bits, a wrong marker before a whole palette", wrong_marker, 3, 2, true, {5, 5, 5, 0xC7, 1, 2},
         pcx_palette()},
    };
}

TEST(ImageCodec, PcxDepthsAndPlanesDecode) {
    for (const DecodeCase& c : pcx_cases()) {
        SCOPED_TRACE(c.name);
        RasterImage image;
        std::string fault;
        ASSERT_TRUE(read_pcx(c.file, image, fault)) << fault;
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.indexed, c.indexed);
        EXPECT_EQ(image.pixels, c.pixels);
        // Compared even when empty, so a three-plane picture must come back without a palette.
        EXPECT_EQ(image.palette, c.palette);
    }
}

TEST(ImageCodec, SizeCapsAreCalledTooLargeWithTheSizes) {
    // 16,384 x 2,048 is exactly 33,554,432 pixels, so this size sits on both limits at once and
    // must pass.
    EXPECT_EQ(image_size_fault(16384, 2048), "");
    EXPECT_EQ(image_size_fault(16385, 1), "too large: the picture is 16,385 pixels wide; at most 16,384 are loaded");
    EXPECT_EQ(image_size_fault(1, 20000), "too large: the picture is 20,000 pixels high; at most 16,384 are loaded");
    // Each side is within its own limit here; only the product is too large.
    EXPECT_EQ(image_size_fault(8192, 8192),
              "too large: the picture has 67,108,864 pixels (8,192 x 8,192); at most 33,554,432 are loaded");
    // Sizes of zero or less get a reason of their own, without the words "too large".
    EXPECT_EQ(image_size_fault(0, 5), "the file gives the picture a size of 0 x 5 pixels");
    EXPECT_EQ(image_size_fault(-3, 5), "the file gives the picture a size of -3 x 5 pixels");
}

TEST(ImageCodec, IndicesBeyondThePaletteAreBlack) {
    // The largest index is 7, so two entries grow to eight, the new ones 0. The second picture has
    // more entries than its indices use and must keep all three.
    RasterImage image{3, 1, true, {0, 1, 7}, {RGB_A, RGB_B}};
    pad_palette_to_indices(image);
    EXPECT_EQ(image.palette, (std::vector<uint32_t>{RGB_A, RGB_B, 0, 0, 0, 0, 0, 0}));
    RasterImage within{2, 1, true, {0, 1}, {RGB_A, RGB_B, 5}};
    pad_palette_to_indices(within);
    EXPECT_EQ(within.palette.size(), 3u);
}

TEST(ImageCodec, BmpWriterOutputReadsBack) {
    // Widths 3 and 2 give rows of 3 and 6 bytes, neither a multiple of 4, so the row padding of
    // writer and reader has to agree. The six palette entries must also come back as six, not
    // filled up to 256.
    RasterImage indexed{3, 2, true, {0, 1, 2, 3, 4, 5}, {RGB_A, RGB_B, 7, 8, 9, 10}};
    RasterImage rgb{2, 2, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}};
    for (const RasterImage* in : {&indexed, &rgb}) {
        const Bytes file = encode_bmp(*in);
        // Byte 28 is the low byte of the bits per pixel, where bmp() puts it too.
        EXPECT_EQ(file[28], in->indexed ? 8 : 24);
        RasterImage out;
        std::string fault;
        ASSERT_TRUE(read_bmp(file, out, fault)) << fault;
        EXPECT_EQ(out.width, in->width);
        EXPECT_EQ(out.pixels, in->pixels);
        EXPECT_EQ(out.palette, in->palette);
    }
}

struct RefusedCase {
    const char* name;
    Bytes file;
    const char* fault;  // part of the reason given
};

std::vector<RefusedCase> refused_cases() {
    // The file is 62 + 8 = 70 bytes long, with its header at 14 to 53 and its palette at 54 to 61.
    // The cuts at 30, 58 and 69 bytes therefore fall in the header, the palette and the pixels,
    // while the size fields still state the whole file.
    Bytes plain = bmp({2, 2, 8, 0, PAL2, {1, 0, 0, 0, 0, 1, 0, 0}, 40, {}, 2});
    // Dropping 2 bytes removes just the end mark. Dropping 9 ends the data right after the third
    // value of the literal run, before its padding byte.
    Bytes rle = bmp({5, 2, 8, 1, PAL2, {3, 1, 0, 0, 0, 3, 1, 0, 1, 0, 0, 2, 1, 0, 1, 1, 0, 1}, 40, {}, 2});
    Bytes good_pcx = pcx(3, 2, 4, {0xC3, 5, 0, 0xC1, 0xC7, 1, 0xC2, 2});
    Bytes no_marker = good_pcx;
    no_marker[no_marker.size() - 769] = 0;
    // The oversized BMPs carry no pixel data, yet the expected reason is the size, so the size has
    // to be judged before the length of the data. Compression 3 is named by the header: bit fields
    // under 40 bytes, Huffman 1D under 64. The PCX cut at 131 bytes has lost both pixels and
    // palette, and the palette is what it is refused for.
    return {
        {"BMP pixel data cut short", Bytes(plain.begin(), plain.end() - 1), "ends before the BMP pixel data"},
        {"BMP header cut short", Bytes(plain.begin(), plain.begin() + 30), "ends inside the BMP header"},
        {"BMP palette cut short", Bytes(plain.begin(), plain.begin() + 58), "ends inside the BMP palette"},
        {"RLE8 without its end mark", Bytes(rle.begin(), rle.end() - 2), "end-of-picture"},
        {"RLE8 literal cut short", Bytes(rle.begin(), rle.end() - 9), "end-of-picture"},
        {"BMP of 12 bits", bmp({1, 1, 12, 0, {}, {0, 0, 0, 0}}), "the BMP has 12 bits per pixel; 1, 2, 4, 8, 16, 24 and 32 are read"},
        {"RLE4 at 8 bits", bmp({1, 1, 8, 2, PAL2, {0, 1}}), "8-bit BMP with compression 2 (RLE4) is not supported"},
        {"RLE8 at 24 bits", bmp({1, 1, 24, 1, {}, {0, 1}}), "24-bit BMP with compression 1 (RLE8) is not supported"},
        {"bit fields at 24 bits", bmp({1, 1, 24, 3, {}, {0, 0, 0, 0}, 40, {0xFF, 0xFF00, 0xFF0000}}),
         "24-bit BMP with compression 3 (bit fields) is not supported"},
        {"OS/2 Huffman", bmp({1, 1, 1, 3, PAL2, {0, 0, 0, 0}, 64}), "1-bit BMP with compression 3 (Huffman 1D)"},
        {"JPEG in a BMP", bmp({1, 1, 24, 4, {}, {0, 0, 0, 0}}), "24-bit BMP with compression 4 (JPEG)"},
        {"RLE4 without its end mark", bmp({6, 1, 4, 2, PAL2, {3, 0x10, 0, 3, 0x01, 0x10}}), "the RLE4 data ends"},
        {"top-down RLE4", bmp({6, -1, 4, 2, PAL2, {0, 1}}), "top-down BMP cannot be RLE4-compressed"},
        {"BMP width 0", bmp({0, 1, 8, 0, PAL2, {}}), "size of 0 x 1 pixels"},
        {"BMP larger than the cap", bmp({20000, 20000, 8, 0, PAL2, {}}), "too large: the picture is 20,000 pixels wide"},
        {"BMP wider than the cap", bmp({16385, 1, 8, 0, PAL2, {}}),
         "too large: the picture is 16,385 pixels wide; at most 16,384 are loaded"},
        {"BMP palette larger than the bits allow", bmp({1, 1, 1, 0, PAL2, {0, 0, 0, 0}, 40, {}, 3}), "more entries"},
        {"BMP header of unknown size", bmp({1, 1, 8, 0, PAL2, {0, 0, 0, 0}, 14}), "unknown size (14 bytes)"},
        {"BMP with an empty mask", bmp({1, 1, 32, 3, {}, {0, 0, 0, 0}, 40, {0xFF, 0, 0xFF00}}), "mask"},
        {"PCX cut inside the pixels", Bytes(good_pcx.begin(), good_pcx.begin() + 131), "no 256-colour palette"},
        {"PCX runs ending early", pcx(3, 2, 4, {0xC3, 5}), "ends early"},
        {"PCX without the palette marker and cut", Bytes(no_marker.begin(), no_marker.end() - 10), "no 256-colour palette"},
        {"PCX header cut short", Bytes(good_pcx.begin(), good_pcx.begin() + 100), "too short"},
        {"PCX of two 8-bit planes", pcx(1, 1, 2, {0, 0, 0, 0}, 8, 2), "PCX of 8 bits per pixel in 2 planes is not supported"},
        {"PCX of two 4-bit planes", pcx(1, 1, 2, {0, 0, 0, 0}, 4, 2), "PCX of 4 bits per pixel in 2 planes"},
        {"PCX wider than the cap", pcx(16385, 1, 16386, {0, 0}), "too large: the picture is 16,385 pixels wide"},
        {"PCX line shorter than its width", pcx(4, 1, 2, {0, 0}), "line length"},
    };
}

TEST(ImageCodec, DamagedAndUnsupportedFilesAreRefused) {
    for (const RefusedCase& c : refused_cases()) {
        SCOPED_TRACE(c.name);
        RasterImage image;
        std::string fault;
        // The first byte picks the reader: BMP files here start with 'B' and PCX files with 0x0A.
        // The length is tested first so that the byte exists.
        const bool decoded = c.file.size() >= 2 && c.file[0] == 'B' ? read_bmp(c.file, image, fault) : read_pcx(c.file, image, fault);
        EXPECT_FALSE(decoded);
        // Looks for a part of the reason only, so the wording around it may change. Refusal alone
        // is not enough: a file turned down for another cause fails here.
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
}

}  // namespace
