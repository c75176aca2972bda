// PCX decoding: 1 bit in 1 to 4 planes (planar, up to 16 colours; one plane is black and white),
// 2 and 4 bits in one plane (packed), with the 16-colour palette of the header; 8 bits in one plane with the 256-colour
// palette at the end; 8 bits in 3 or 4 planes as RGB (a fourth plane ignored). The runs are decoded
// as one stream of planes x bytes_per_line x height bytes, so a run that crosses the end of a line
// (which some writers emit) decodes as its writer meant.
#include "image/pcx_reader.h"

#include <algorithm>

#include "image/image_limits.h"
#include "image/little_endian.h"

namespace pscreen {

namespace {

constexpr size_t HEADER_BYTES = 128;
constexpr size_t PALETTE_BYTES = 769;  // the 0x0C marker and 256 RGB triples
constexpr uint8_t PALETTE_MARKER = 0x0C;
constexpr size_t HEADER_PALETTE_AT = 16;
// The colours of a 16-colour file of version 3, which carries no palette of its own.
constexpr uint32_t EGA_COLOURS[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAAAA00, 0x0000AA, 0xAA00AA, 0x0055AA, 0xAAAAAA,
                                      0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

bool fail(std::string& fault, std::string why) {
    fault = std::move(why);
    return false;
}

struct PcxHeader {
    int64_t width;
    int64_t height;
    int64_t bytes_per_line;  // of one plane
    uint32_t bits;           // per pixel in each plane
    uint32_t planes;
    uint32_t version;
    bool rgb() const { return bits == 8 && planes >= 3; }
    int64_t line_bytes() const { return bytes_per_line * planes; }
};

bool supported(const PcxHeader& h) {
    return (h.bits == 1 && h.planes >= 1 && h.planes <= 4) || ((h.bits == 2 || h.bits == 4) && h.planes == 1) ||
           (h.bits == 8 && (h.planes == 1 || h.planes == 3 || h.planes == 4));
}

bool read_header(std::span<const uint8_t> file, PcxHeader& out, std::string& fault) {
    if (file.size() < HEADER_BYTES) return fail(fault, "the file is too short for a PCX header");
    const uint8_t* h = file.data();
    if (h[0] != 0x0A) return fail(fault, "not a PCX file (no 0x0A signature)");
    if (h[2] != 1) return fail(fault, "the PCX file is not run-length encoded");
    out.version = h[1];
    out.bits = h[3];
    out.planes = h[65];
    if (!supported(out))
        return fail(fault,
                    "PCX of " + std::to_string(out.bits) + " bits per pixel in " + std::to_string(out.planes) +
                        " planes is not supported (1 bit in 1 to 4 planes, 2 or 4 bits in one, 8 bits in 1, 3 or "
                        "4 are)");
    out.width = int64_t{read_le16(h + 8)} - read_le16(h + 4) + 1;
    out.height = int64_t{read_le16(h + 10)} - read_le16(h + 6) + 1;
    out.bytes_per_line = read_le16(h + 66);
    const std::string size_fault = image_size_fault(out.width, out.height);
    if (!size_fault.empty()) return fail(fault, size_fault);
    if (out.bytes_per_line * 8 < out.width * out.bits)
        return fail(fault, "the PCX line length is shorter than its width (" + std::to_string(out.bytes_per_line) +
                               " bytes for " + std::to_string(out.width) + " pixels)");
    if (out.line_bytes() * out.height > 4 * IMAGE_MAX_PIXELS)
        return fail(fault, "too large: the PCX lines with their padding exceed 128 Mi bytes");
    return true;
}

// Decodes runs from [p, end) until lines is full; where they ended, or null when the data ends first.
const uint8_t* decode_runs(const uint8_t* p, const uint8_t* end, std::vector<uint8_t>& lines) {
    size_t at = 0;
    while (at < lines.size()) {
        if (p == end) return nullptr;
        uint8_t value = *p++;
        size_t count = 1;
        if ((value & 0xC0) == 0xC0) {
            if (p == end) return nullptr;
            count = value & 0x3F;
            value = *p++;
        }
        count = std::min(count, lines.size() - at);
        std::fill_n(lines.begin() + static_cast<std::ptrdiff_t>(at), count, value);
        at += count;
    }
    return p;
}

void store_rgb_palette(const uint8_t* rgb, size_t count, RasterImage& image) {
    image.palette.resize(count);
    for (size_t i = 0; i < count; ++i)
        image.palette[i] = static_cast<uint32_t>(rgb[3 * i]) | static_cast<uint32_t>(rgb[3 * i + 1]) << 8 |
                           static_cast<uint32_t>(rgb[3 * i + 2]) << 16;
}

// The header's 16 colours (version 3: the standard ones), as many as the pixels can index. A file
// of one 1-bit plane is black and white, as other readers take it: many writers leave its two
// header entries 0 or arbitrary.
void header_palette(std::span<const uint8_t> file, const PcxHeader& h, RasterImage& image) {
    const size_t count = size_t{1} << (h.bits * h.planes);
    if (count == 2) {
        image.palette = {0x000000, 0xFFFFFF};
    } else if (h.version == 3) {
        image.palette.assign(EGA_COLOURS, EGA_COLOURS + count);
    } else {
        store_rgb_palette(file.data() + HEADER_PALETTE_AT, count, image);
    }
}

// The 256 colours at the end, after the marker 0x0C; a wrong marker is passed over when the whole
// palette follows the pixel data all the same.
bool end_palette(std::span<const uint8_t> file, const uint8_t* data_end, RasterImage& image, std::string& fault) {
    const uint8_t* const end = file.data() + file.size();
    if (!data_end || end - data_end < static_cast<std::ptrdiff_t>(PALETTE_BYTES - 1))
        return fail(fault, "the PCX file has no 256-colour palette at its end (truncated?)");
    store_rgb_palette(end - (PALETTE_BYTES - 1), 256, image);
    return true;
}

// Pixel x of line y (one plane after another, each bytes_per_line long) as a palette index.
uint8_t index_at(const PcxHeader& h, const uint8_t* line, int64_t x) {
    if (h.bits == 8) return line[x];
    if (h.bits == 1) {
        uint8_t index = 0;
        for (uint32_t plane = 0; plane < h.planes; ++plane)
            index |= static_cast<uint8_t>(((line[plane * h.bytes_per_line + x / 8] >> (7 - x % 8)) & 1) << plane);
        return index;
    }
    const int64_t per_byte = 8 / h.bits;
    const int shift = static_cast<int>(8 - h.bits * (1 + x % per_byte));
    return static_cast<uint8_t>((line[x / per_byte] >> shift) & ((1 << h.bits) - 1));
}

void lay_out_pixels(const PcxHeader& h, const std::vector<uint8_t>& lines, RasterImage& image) {
    image.pixels.resize(static_cast<size_t>(image_row_bytes(image) * h.height));
    uint8_t* out = image.pixels.data();
    for (int64_t y = 0; y < h.height; ++y) {
        const uint8_t* line = lines.data() + y * h.line_bytes();
        for (int64_t x = 0; x < h.width; ++x) {
            if (h.rgb()) {
                for (int64_t c = 0; c < 3; ++c) *out++ = line[c * h.bytes_per_line + x];
            } else {
                *out++ = index_at(h, line, x);
            }
        }
    }
}

}  // namespace

bool read_pcx(std::span<const uint8_t> file, RasterImage& image, std::string& fault) {
    PcxHeader h{};
    if (!read_header(file, h, fault)) return false;
    image = RasterImage{};
    const bool palette_at_end = h.bits == 8 && h.planes == 1;
    // With the marker in its place, the pixel data stops before it.
    const bool marked = palette_at_end && file.size() >= HEADER_BYTES + PALETTE_BYTES &&
                        file[file.size() - PALETTE_BYTES] == PALETTE_MARKER;
    const uint8_t* data_end = file.data() + file.size() - (marked ? PALETTE_BYTES : 0);
    // One run of two bytes gives at most 63 bytes: less data than that cannot fill the lines.
    if (h.line_bytes() * h.height > (data_end - file.data() - static_cast<std::ptrdiff_t>(HEADER_BYTES)) * 63)
        return fail(fault, palette_at_end && !marked ? "the PCX file has no 256-colour palette at its end (truncated?)"
                                                     : "the PCX pixel data ends early (truncated)");
    std::vector<uint8_t> lines(static_cast<size_t>(h.line_bytes() * h.height));
    const uint8_t* decoded_to = decode_runs(file.data() + HEADER_BYTES, data_end, lines);
    if (palette_at_end && !end_palette(file, marked ? data_end : decoded_to, image, fault)) return false;
    if (!decoded_to) return fail(fault, "the PCX pixel data ends early (truncated)");
    image.width = static_cast<int32_t>(h.width);
    image.height = static_cast<int32_t>(h.height);
    image.indexed = !h.rgb();
    if (image.indexed && !palette_at_end) header_palette(file, h, image);
    lay_out_pixels(h, lines, image);
    return true;
}

}  // namespace pscreen
