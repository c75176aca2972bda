// BMP decoding: the Windows headers (40 bytes and longer), the OS/2 1.x core header (12 bytes) and
// the OS/2 2.x header of any length from 16 to 64 bytes; 1, 2, 4, 8, 16, 24 and 32 bits; RLE8,
// RLE4 and bit fields. Every offset is checked against the file before it is read; the pixels go
// into a buffer sized from the checked header, and writes past a row's end are dropped.
#include "image/bmp_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "image/image_limits.h"
#include "image/little_endian.h"

namespace pscreen {

namespace {

constexpr size_t FILE_HEADER_BYTES = 14;
constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;
// The longest header part read: the OS/2 2.x header, which holds every field of the others read.
constexpr size_t HEADER_READ_BYTES = 64;

struct BmpHeader {
    int64_t width = 0;
    int64_t height = 0;  // rows, always positive
    bool top_down = false;
    bool os2 = false;  // an OS/2 2.x header, whose compressions 3 and 4 mean other things
    uint32_t bits = 0;
    uint32_t compression = BI_RGB;
    uint32_t colours_used = 0;
    uint32_t pixel_offset = 0;
    size_t palette_offset = 0;
    size_t palette_entry_bytes = 4;
    uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};  // red, green, blue
};

bool fail(std::string& fault, std::string why) {
    fault = std::move(why);
    return false;
}

// The fields of the 12-byte core header of OS/2 1.x files.
void read_core_header(const uint8_t* h, BmpHeader& out) {
    out.width = read_le16(h + 4);
    out.height = read_le16(h + 6);
    out.bits = read_le16(h + 10);
    out.palette_entry_bytes = 3;
}

// The fields every longer header shares, from h (the header's first 64 bytes, zero past its end:
// an OS/2 2.x header may stop after any field, and the missing ones count as 0); masks follow a
// 40-byte Windows header.
bool read_info_header(std::span<const uint8_t> file, const uint8_t* h, uint32_t header_size, BmpHeader& out,
                      std::string& fault) {
    out.width = static_cast<int32_t>(read_le32(h + 4));
    const int64_t height = static_cast<int32_t>(read_le32(h + 8));
    out.top_down = height < 0;
    out.height = height < 0 ? -height : height;
    if (read_le16(h + 12) != 1) return fail(fault, "the BMP header gives a plane count other than 1");
    out.bits = read_le16(h + 14);
    out.compression = read_le32(h + 16);
    out.colours_used = read_le32(h + 32);
    out.palette_offset = FILE_HEADER_BYTES + header_size;
    const bool masked = !out.os2 && (out.compression == BI_BITFIELDS || out.compression == BI_ALPHABITFIELDS);
    if (!masked) return true;
    const size_t masks_at = FILE_HEADER_BYTES + 40;
    if (header_size == 40) out.palette_offset += out.compression == BI_ALPHABITFIELDS ? 16 : 12;
    if (out.palette_offset > file.size() || masks_at + 12 > file.size())
        return fail(fault, "the file ends inside the BMP colour masks");
    for (int i = 0; i < 3; ++i) out.masks[i] = read_le32(file.data() + masks_at + 4 * i);
    return true;
}

bool read_header(std::span<const uint8_t> file, BmpHeader& out, std::string& fault) {
    if (file.size() < FILE_HEADER_BYTES + 12) return fail(fault, "the file is too short for a BMP header");
    if (file[0] != 'B' || file[1] != 'M') return fail(fault, "not a BMP file (no 'BM' signature)");
    out.pixel_offset = read_le32(file.data() + 10);
    const uint32_t header_size = read_le32(file.data() + FILE_HEADER_BYTES);
    if (header_size == 12) {
        read_core_header(file.data() + FILE_HEADER_BYTES, out);
        out.palette_offset = FILE_HEADER_BYTES + 12;
    } else if (header_size < 16 || header_size > 1024) {
        return fail(fault, "the BMP header has an unknown size (" + std::to_string(header_size) + " bytes)");
    } else if (FILE_HEADER_BYTES + header_size > file.size()) {
        return fail(fault, "the file ends inside the BMP header");
    } else {
        // 40, 52 and 56 bytes and the sizes past 64 are Windows headers; the others OS/2 2.x ones.
        out.os2 = header_size < 40 || (header_size > 40 && header_size <= 64 && header_size != 52 && header_size != 56);
        uint8_t h[HEADER_READ_BYTES] = {};
        std::memcpy(h, file.data() + FILE_HEADER_BYTES, std::min<size_t>(header_size, HEADER_READ_BYTES));
        if (!read_info_header(file, h, header_size, out, fault)) return false;
    }
    const std::string size_fault = image_size_fault(out.width, out.height);
    if (!size_fault.empty()) return fail(fault, size_fault);
    return true;
}

const char* compression_name(const BmpHeader& h) {
    switch (h.compression) {
        case BI_RGB: return "none";
        case BI_RLE8: return "RLE8";
        case BI_RLE4: return "RLE4";
        case BI_BITFIELDS: return h.os2 ? "Huffman 1D" : "bit fields";
        case 4: return h.os2 ? "RLE24" : "JPEG";
        case 5: return "PNG";
        case BI_ALPHABITFIELDS: return "alpha bit fields";
        case 11:
        case 12:
        case 13: return "CMYK";
        default: return "unknown";
    }
}

// Which bit counts and compressions go together.
bool check_format(const BmpHeader& h, std::string& fault) {
    const uint32_t b = h.bits;
    if (b != 1 && b != 2 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32)
        return fail(fault, "the BMP has " + std::to_string(b) + " bits per pixel; 1, 2, 4, 8, 16, 24 and 32 are read");
    const bool masked = !h.os2 && (h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS);
    const bool ok = h.compression == BI_RGB || (h.compression == BI_RLE8 && b == 8) ||
                    (h.compression == BI_RLE4 && b == 4) || (masked && (b == 16 || b == 32));
    if (!ok)
        return fail(fault, std::to_string(b) + "-bit BMP with compression " + std::to_string(h.compression) + " (" +
                               compression_name(h) + ") is not supported");
    if ((h.compression == BI_RLE8 || h.compression == BI_RLE4) && h.top_down)
        return fail(fault, std::string("a top-down BMP cannot be ") + compression_name(h) + "-compressed");
    if (masked && (h.masks[0] == 0 || h.masks[1] == 0 || h.masks[2] == 0))
        return fail(fault, "a BMP colour mask is empty");
    return true;
}

bool read_palette(std::span<const uint8_t> file, const BmpHeader& h, RasterImage& image, std::string& fault) {
    const uint32_t most = 1u << h.bits;
    uint32_t count = h.colours_used == 0 ? most : h.colours_used;
    // Without a count, the palette runs up to the pixels at most: old files store only what they use.
    if (h.colours_used == 0 && h.pixel_offset > h.palette_offset)
        count = std::min<uint64_t>(count, (h.pixel_offset - h.palette_offset) / h.palette_entry_bytes);
    if (count > most)
        return fail(fault, "the BMP palette has " + std::to_string(count) + " entries, more entries than " +
                               std::to_string(h.bits) + " bits per pixel can index (" + std::to_string(most) + ")");
    if (h.palette_offset + size_t{count} * h.palette_entry_bytes > file.size())
        return fail(fault, "the file ends inside the BMP palette");
    image.palette.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = file.data() + h.palette_offset + size_t{i} * h.palette_entry_bytes;
        image.palette[i] =
            static_cast<uint32_t>(e[2]) | static_cast<uint32_t>(e[1]) << 8 | static_cast<uint32_t>(e[0]) << 16;
    }
    return true;
}

// A channel of a 16- or 32-bit pixel scaled to 0..255 from wherever its mask puts it.
uint8_t masked_channel(uint32_t pixel, uint32_t mask) {
    const int shift = std::countr_zero(mask);
    const int width = std::countr_one(mask >> shift);  // the lowest run of ones, should there be more
    const uint64_t top = (uint64_t{1} << width) - 1;
    const uint64_t value = (pixel >> shift) & top;
    return static_cast<uint8_t>((value * 255 + top / 2) / top);
}

// One stored row (bits per pixel h.bits) into one row of the image.
void decode_row(const uint8_t* in, const BmpHeader& h, uint8_t* out) {
    const int64_t w = h.width;
    if (h.bits <= 8) {
        const uint32_t per_byte = 8 / h.bits, mask = (1u << h.bits) - 1;
        for (int64_t x = 0; x < w; ++x) {
            const uint32_t shift = 8 - h.bits * (1 + static_cast<uint32_t>(x) % per_byte);
            out[x] = static_cast<uint8_t>((in[x / per_byte] >> shift) & mask);
        }
    } else if (h.bits == 24) {
        for (int64_t x = 0; x < w; ++x) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    } else {
        const int64_t bytes = h.bits / 8;
        for (int64_t x = 0; x < w; ++x) {
            const uint32_t p = bytes == 2 ? read_le16(in + 2 * x) : read_le32(in + 4 * x);
            for (int c = 0; c < 3; ++c) out[3 * x + c] = masked_channel(p, h.masks[c]);
        }
    }
}

// Bytes from one stored row to the next: rows are padded to whole 32-bit words.
int64_t stored_stride(const BmpHeader& h) { return (h.width * h.bits + 31) / 32 * 4; }

// Whether the file holds every uncompressed row; checked before the picture's memory is taken.
bool plain_pixels_present(std::span<const uint8_t> file, const BmpHeader& h, std::string& fault) {
    if (h.pixel_offset > file.size() ||
        stored_stride(h) * h.height > static_cast<int64_t>(file.size() - h.pixel_offset))
        return fail(fault, "the file ends before the BMP pixel data does");
    return true;
}

void read_plain_pixels(std::span<const uint8_t> file, const BmpHeader& h, RasterImage& image) {
    const int64_t stride = stored_stride(h);
    const int64_t row_bytes = image_row_bytes(image);
    for (int64_t row = 0; row < h.height; ++row) {
        const int64_t y = h.top_down ? row : h.height - 1 - row;
        decode_row(file.data() + h.pixel_offset + row * stride, h, image.pixels.data() + y * row_bytes);
    }
}

// RLE8 and RLE4: pairs of (count, value), or an escape (0, code): end of line, end of picture, a
// move, or a literal run padded to an even number of bytes. At 4 bits a run's pixels take the
// value's two nibbles in turn, and a literal holds two pixels a byte. Pixels never written stay 0.
bool read_rle_pixels(std::span<const uint8_t> file, const BmpHeader& h, RasterImage& image, std::string& fault) {
    if (h.pixel_offset > file.size()) return fail(fault, "the BMP pixel data starts after the end of the file");
    const bool nibbles = h.compression == BI_RLE4;
    const uint8_t* p = file.data() + h.pixel_offset;
    const uint8_t* const end = file.data() + file.size();
    int64_t x = 0, row = 0;
    // The i-th pixel of a run of value, or of a literal starting at literal.
    auto pixel = [&](const uint8_t* literal, uint8_t value, int64_t i) -> uint8_t {
        if (!nibbles) return literal ? literal[i] : value;
        const uint8_t byte = literal ? literal[i / 2] : value;
        return i % 2 ? byte & 0x0F : byte >> 4;
    };
    auto put = [&](int64_t n, const uint8_t* literal, uint8_t value) {
        if (row < h.height && x < h.width) {
            uint8_t* out = image.pixels.data() + (h.height - 1 - row) * h.width + x;
            const int64_t inside = std::min(n, h.width - x);
            for (int64_t i = 0; i < inside; ++i) out[i] = pixel(literal, value, i);
        }
        x += n;
    };
    while (end - p >= 2) {
        const uint8_t count = p[0], code = p[1];
        p += 2;
        if (count > 0) {
            put(count, nullptr, code);
        } else if (code == 0) {
            x = 0;
            ++row;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            if (end - p < 2) break;
            x += p[0];
            row += p[1];
            p += 2;
        } else {
            const int64_t bytes = nibbles ? (code + 1) / 2 : code, padded = bytes + (bytes & 1);
            if (end - p < padded) break;
            put(code, p, 0);
            p += padded;
        }
    }
    return fail(fault, std::string("the ") + compression_name(h) + " data ends before its end-of-picture mark");
}

}  // namespace

bool read_bmp(std::span<const uint8_t> file, RasterImage& image, std::string& fault) {
    BmpHeader h;
    if (!read_header(file, h, fault) || !check_format(h, fault)) return false;
    if (h.bits == 16 && h.compression == BI_RGB) {
        h.masks[0] = 0x7C00;  // 5-5-5, the top bit unused
        h.masks[1] = 0x03E0;
        h.masks[2] = 0x001F;
    }
    image = RasterImage{};
    image.width = static_cast<int32_t>(h.width);
    image.height = static_cast<int32_t>(h.height);
    image.indexed = h.bits <= 8;
    if (image.indexed && !read_palette(file, h, image, fault)) return false;
    const bool rle = h.compression == BI_RLE8 || h.compression == BI_RLE4;
    if (!rle && !plain_pixels_present(file, h, fault)) return false;
    image.pixels.assign(static_cast<size_t>(image_row_bytes(image) * h.height), 0);
    if (rle) return read_rle_pixels(file, h, image, fault);
    read_plain_pixels(file, h, image);
    return true;
}

}  // namespace pscreen
