// PCX decoding. The runs are decoded as one stream of bytes_per_line x height bytes, so a run that
// crosses the end of a line (which some writers emit) decodes as its writer meant.
#include "image/pcx_reader.h"

#include <algorithm>

#include "image/little_endian.h"

namespace pscreen {

namespace {

constexpr size_t HEADER_BYTES = 128;
constexpr size_t PALETTE_BYTES = 769;  // the 0x0C marker and 256 RGB triples
constexpr uint8_t PALETTE_MARKER = 0x0C;

bool fail(std::string& fault, const char* why) {
    fault = why;
    return false;
}

struct PcxHeader {
    int64_t width;
    int64_t height;
    int64_t bytes_per_line;
};

bool read_header(std::span<const uint8_t> file, PcxHeader& out, std::string& fault) {
    if (file.size() < HEADER_BYTES) return fail(fault, "the file is too short for a PCX header");
    const uint8_t* h = file.data();
    if (h[0] != 0x0A) return fail(fault, "not a PCX file (no 0x0A signature)");
    if (h[2] != 1) return fail(fault, "the PCX file is not run-length encoded");
    if (h[3] != 8 || h[65] != 1) return fail(fault, "only 8-bit single-plane PCX files (256 colours) are supported");
    out.width = int64_t{read_le16(h + 8)} - read_le16(h + 4) + 1;
    out.height = int64_t{read_le16(h + 10)} - read_le16(h + 6) + 1;
    out.bytes_per_line = read_le16(h + 66);
    if (!image_size_allowed(out.width, out.height))
        return fail(fault, "the PCX size is zero, negative or larger than 16384 x 16384 (32 Mi pixels)");
    if (out.bytes_per_line < out.width) return fail(fault, "the PCX line length is shorter than its width");
    if (out.bytes_per_line * out.height > IMAGE_MAX_PIXELS)
        return fail(fault, "the PCX lines with their padding exceed 32 Mi bytes");
    return true;
}

bool read_palette(std::span<const uint8_t> file, RasterImage& image, std::string& fault) {
    if (file.size() < HEADER_BYTES + PALETTE_BYTES || file[file.size() - PALETTE_BYTES] != PALETTE_MARKER)
        return fail(fault, "the PCX file has no 256-colour palette at its end (truncated?)");
    const uint8_t* rgb = file.data() + file.size() - PALETTE_BYTES + 1;
    image.palette.resize(256);
    for (size_t i = 0; i < 256; ++i)
        image.palette[i] = static_cast<uint32_t>(rgb[3 * i]) | static_cast<uint32_t>(rgb[3 * i + 1]) << 8 |
                           static_cast<uint32_t>(rgb[3 * i + 2]) << 16;
    return true;
}

// Decodes runs from [p, end) until lines is full; false when the data ends first.
bool decode_runs(const uint8_t* p, const uint8_t* end, std::vector<uint8_t>& lines) {
    size_t at = 0;
    while (at < lines.size()) {
        if (p == end) return false;
        uint8_t value = *p++;
        size_t count = 1;
        if ((value & 0xC0) == 0xC0) {
            if (p == end) return false;
            count = value & 0x3F;
            value = *p++;
        }
        count = std::min(count, lines.size() - at);
        std::fill_n(lines.begin() + static_cast<std::ptrdiff_t>(at), count, value);
        at += count;
    }
    return true;
}

}  // namespace

bool read_pcx(std::span<const uint8_t> file, RasterImage& image, std::string& fault) {
    PcxHeader h{};
    if (!read_header(file, h, fault)) return false;
    image = RasterImage{};
    if (!read_palette(file, image, fault)) return false;
    const uint8_t* data_end = file.data() + file.size() - PALETTE_BYTES;
    // One run of two bytes gives at most 63 pixels: less data than that cannot fill the lines.
    if (h.bytes_per_line * h.height > (data_end - file.data() - static_cast<std::ptrdiff_t>(HEADER_BYTES)) * 63)
        return fail(fault, "the PCX pixel data ends early (truncated)");
    std::vector<uint8_t> lines(static_cast<size_t>(h.bytes_per_line * h.height));
    if (!decode_runs(file.data() + HEADER_BYTES, data_end, lines))
        return fail(fault, "the PCX pixel data ends early (truncated)");
    image.width = static_cast<int32_t>(h.width);
    image.height = static_cast<int32_t>(h.height);
    image.indexed = true;
    image.pixels.resize(static_cast<size_t>(h.width * h.height));
    for (int64_t y = 0; y < h.height; ++y)
        std::copy_n(lines.begin() + y * h.bytes_per_line, h.width, image.pixels.begin() + y * h.width);
    return true;
}

}  // namespace pscreen
