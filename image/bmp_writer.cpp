// BMP encoding into memory; the caller writes the bytes out.
#include "image/bmp_writer.h"

#include <algorithm>

#include "image/little_endian.h"

namespace pscreen {

namespace {

// Builds a complete BMP in one zero-filled buffer, so header fields and row padding that nothing
// writes stay 0. encode_bmp settles every size first, lets write_headers fill the leading 54
// bytes, then walks one pointer through the palette and the rows.
constexpr uint32_t FILE_HEADER_BYTES = 14, INFO_HEADER_BYTES = 40;
constexpr uint32_t PIXELS_PER_METRE = 2835;  // 72 dots per inch

void write_headers(uint8_t* out, const RasterImage& image, uint32_t palette_entries, uint32_t pixel_bytes) {
    // The pixels follow the palette directly: at byte 54 without one, at 54 + 4 * 256 = 1078 with
    // a full one.
    const uint32_t offset = FILE_HEADER_BYTES + INFO_HEADER_BYTES + 4 * palette_entries;
    out[0] = 'B';
    out[1] = 'M';
    write_le32(out + 2, offset + pixel_bytes);
    write_le32(out + 10, offset);
    uint8_t* h = out + FILE_HEADER_BYTES;
    write_le32(h, INFO_HEADER_BYTES);
    write_le32(h + 4, static_cast<uint32_t>(image.width));
    // A positive height declares the rows bottom-up, so it must agree with the row order in
    // encode_bmp.
    write_le32(h + 8, static_cast<uint32_t>(image.height));
    write_le16(h + 12, 1);
    write_le16(h + 14, image.indexed ? 8 : 24);
    write_le32(h + 20, pixel_bytes);
    write_le32(h + 24, PIXELS_PER_METRE);
    write_le32(h + 28, PIXELS_PER_METRE);
    write_le32(h + 32, palette_entries);
}

}  // namespace

std::vector<uint8_t> encode_bmp(const RasterImage& image) {
    const uint32_t palette_entries =
        image.indexed ? static_cast<uint32_t>(std::min<size_t>(image.palette.size(), 256)) : 0;
    const size_t row_bytes = static_cast<size_t>(image_row_bytes(image));
    // Each stored row fills whole 4-byte words: 5 RGB pixels take 15 bytes and are stored in 16.
    const size_t stride = (row_bytes + 3) / 4 * 4;
    const size_t pixel_bytes = stride * static_cast<size_t>(image.height);
    std::vector<uint8_t> out(FILE_HEADER_BYTES + INFO_HEADER_BYTES + 4 * palette_entries + pixel_bytes, 0);
    write_headers(out.data(), image, palette_entries, static_cast<uint32_t>(pixel_bytes));
    uint8_t* at = out.data() + FILE_HEADER_BYTES + INFO_HEADER_BYTES;
    for (uint32_t i = 0; i < palette_entries; ++i, at += 4) {
        // Palette entries hold red in the lowest byte, while the file wants blue first; the fourth
        // byte stays 0.
        at[0] = static_cast<uint8_t>(image.palette[i] >> 16);
        at[1] = static_cast<uint8_t>(image.palette[i] >> 8);
        at[2] = static_cast<uint8_t>(image.palette[i]);
    }
    // The pointer already stands at the pixel offset here, having passed the palette if there is
    // one.
    for (int32_t y = image.height - 1; y >= 0; --y, at += stride) {
        const uint8_t* row = image.pixels.data() + static_cast<size_t>(y) * row_bytes;
        if (image.indexed) {
            std::copy_n(row, row_bytes, at);
            continue;
        }
        for (size_t x = 0; x < row_bytes; x += 3) {
            at[x] = row[x + 2];
            at[x + 1] = row[x + 1];
            at[x + 2] = row[x];
        }
    }
    return out;
}

}  // namespace pscreen
