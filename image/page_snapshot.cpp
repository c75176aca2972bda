// The visible page as a picture, read under the presentation lock so that the pixels and the
// palette belong to the same moment.
#include <algorithm>

#include "image/page_image.h"
#include "screen/presentation.h"

namespace pscreen {

namespace {

// A 5-6-5 channel widened to 8 bits by repeating its top bits, so white stays 255 and loading the
// result back gives the same pixel.
uint8_t widen(uint32_t value, int bits) { return static_cast<uint8_t>(value << (8 - bits) | value >> (2 * bits - 8)); }

void row_16_to_rgb(const uint8_t* in, int32_t n, uint8_t* out) {
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t v = in[2 * i] | static_cast<uint32_t>(in[2 * i + 1]) << 8;
        out[3 * i] = widen(v >> 11, 5);
        out[3 * i + 1] = widen((v >> 5) & 0x3F, 6);
        out[3 * i + 2] = widen(v & 0x1F, 5);
    }
}

void row_32_to_rgb(const uint8_t* in, int32_t n, uint8_t* out) {
    for (int32_t i = 0; i < n; ++i) {
        out[3 * i] = in[4 * i + 2];
        out[3 * i + 1] = in[4 * i + 1];
        out[3 * i + 2] = in[4 * i];
    }
}

// Only the depth's bits of a byte count: the picture's indices stay within its palette.
void copy_indices(const uint8_t* in, size_t n, uint8_t mask, uint8_t* out) {
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(in[i] & mask);
}

}  // namespace

RasterImage pixels_image(const uint8_t* first_row, size_t pitch, int32_t width, int32_t height) {
    const GraphicsContext* ctx = current_context;
    RasterImage image{width, height, ctx->depth <= 8, {}, {}};
    image.pixels.resize(static_cast<size_t>(image_row_bytes(image)) * static_cast<size_t>(height));
    const size_t row_bytes = static_cast<size_t>(image_row_bytes(image));
    if (image.indexed) image.palette.assign(ctx->palette, ctx->palette + (size_t{1} << ctx->depth));
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = first_row + static_cast<size_t>(y) * pitch;
        uint8_t* out = image.pixels.data() + static_cast<size_t>(y) * row_bytes;
        if (image.indexed) copy_indices(in, row_bytes, static_cast<uint8_t>(ctx->color_mask), out);
        else if (ctx->depth == 16) row_16_to_rgb(in, width, out);
        else row_32_to_rgb(in, width, out);
    }
    return image;
}

RasterImage visible_page_image() {
    const GraphicsContext* ctx = current_context;
    PresentationLock lock;
    return pixels_image(ctx->visible_page, static_cast<size_t>(ctx->pitch), ctx->width, ctx->height);
}

}  // namespace pscreen
