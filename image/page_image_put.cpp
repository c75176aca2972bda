// A decoded picture onto the work page. The clipped part is converted to the page's pixel format
// first, so that the presentation lock is held only for copying rows.
#include <algorithm>
#include <vector>

#include "image/nearest_colour.h"
#include "image/page_image.h"
#include "screen/presentation.h"
#include "screen/screen.h"
#include "screen/screen_internal.h"
#include "screen/page_fill.h"

namespace pscreen {

namespace {

// Places a picture against the view, picks a row converter by source kind and page depth, fills a
// buffer with the visible rows and copies them to the page. The converters share one signature, so
// what only some of them need (mask, picture palette, nearest-colour search) reaches them through
// one record of pointers, valid for a single call. A requested palette is stored before the
// clipping test, so it takes effect even when no pixel is visible.
struct Conversion {
    const GraphicsContext* ctx;
    const RasterImage* image;
    NearestColour* nearest;
};

// An index past the end of a short palette gives black instead of reading outside it.
uint32_t indexed_colour(const Conversion& c, uint8_t index) {
    return index < c.image->palette.size() ? c.image->palette[index] : 0;
}

// One pixel of each target class from a packed colour (red in bits 0-7).
void store_16(uint8_t* out, uint32_t rgb) {
    // Red goes to bits 11-15, green to 5-10 and blue to 0-4, dropping the low bits of each: pure
    // red 0x0000FF becomes 0xF800, pure green 0x00FF00 becomes 0x07E0 and pure blue 0xFF0000
    // becomes 0x001F.
    const uint32_t v = ((rgb & 0xF8) << 8) | ((rgb >> 5) & 0x7E0) | ((rgb >> 19) & 0x1F);
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
}
// The page holds blue, green, red and a zero byte, the reverse of the packed order.
void store_32(uint8_t* out, uint32_t rgb) {
    out[0] = static_cast<uint8_t>(rgb >> 16);
    out[1] = static_cast<uint8_t>(rgb >> 8);
    out[2] = static_cast<uint8_t>(rgb);
    out[3] = 0;
}
uint32_t packed(const uint8_t* p) {
    return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
}

// Converters of n source pixels into page bytes, by source kind and page class.
using RowConverter = void (*)(const Conversion& c, const uint8_t* in, int64_t n, uint8_t* out);
void indexed_to_paletted(const Conversion& c, const uint8_t* in, int64_t n, uint8_t* out) {
    for (int64_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(in[i] & c.ctx->color_mask);
}
void indexed_to_16(const Conversion& c, const uint8_t* in, int64_t n, uint8_t* out) {
    for (int64_t i = 0; i < n; ++i) store_16(out + 2 * i, indexed_colour(c, in[i]));
}
void indexed_to_32(const Conversion& c, const uint8_t* in, int64_t n, uint8_t* out) {
    for (int64_t i = 0; i < n; ++i) store_32(out + 4 * i, indexed_colour(c, in[i]));
}
void rgb_to_paletted(const Conversion& c, const uint8_t* in, int64_t n, uint8_t* out) {
    for (int64_t i = 0; i < n; ++i) out[i] = (*c.nearest)(in[3 * i], in[3 * i + 1], in[3 * i + 2]);
}
void rgb_to_16(const Conversion&, const uint8_t* in, int64_t n, uint8_t* out) {
    for (int64_t i = 0; i < n; ++i) store_16(out + 2 * i, packed(in + 3 * i));
}
void rgb_to_32(const Conversion&, const uint8_t* in, int64_t n, uint8_t* out) {
    for (int64_t i = 0; i < n; ++i) store_32(out + 4 * i, packed(in + 3 * i));
}
// [source indexed][page class: paletted, 16-bit, 32-bit]
constexpr RowConverter CONVERTERS[2][3] = {
    {rgb_to_paletted, rgb_to_16, rgb_to_32},
    {indexed_to_paletted, indexed_to_16, indexed_to_32},
};

// The result is a column of CONVERTERS, so the two must keep the same order. Depths above 8 other
// than 16 take the 32-bit column.
int page_class(int32_t depth) { return depth <= 8 ? 0 : depth == 16 ? 1 : 2; }

// The part of the image inside the view, in page pixels: [left, right] x [top, bottom].
struct Placement {
    int64_t x, y;  // the image's top-left on the page
    int64_t left, right, top, bottom;
};

// Returns false when nothing is visible, which includes an empty picture, since its right edge
// then falls before its left. A picture 100 wide at x = -30 in a view of columns 0 to 319 gives
// left 0 and right 69. The sums are 64-bit, so a position near the end of the int32_t range cannot
// overflow.
bool place(const GraphicsContext* ctx, const RasterImage& image, PixelPoint at, Placement& p) {
    if (at.x == INT32_MIN || at.y == INT32_MIN) return false;
    p.x = at.x;
    p.y = at.y;
    p.left = std::max<int64_t>(p.x, ctx->view_x);
    p.right = std::min<int64_t>(p.x + image.width - 1, int64_t{ctx->view_x} + ctx->view_width - 1);
    p.top = std::max<int64_t>(p.y, ctx->view_y);
    p.bottom = std::min<int64_t>(p.y + image.height - 1, int64_t{ctx->view_y} + ctx->view_height - 1);
    return p.left <= p.right && p.top <= p.bottom;
}

}  // namespace

void put_image_on_page(const RasterImage& image, float x, float y, bool use_palette) {
    put_image_at(image, window_to_pixel(x, y), use_palette);
}

void put_image_at(const RasterImage& image, PixelPoint at, bool use_palette) {
    GraphicsContext* ctx = current_context;
    if (use_palette && image.indexed && ctx->depth <= 8 && !image.palette.empty()) {
        // A picture with more colours than the screen is cut to fit: 256 entries on a 4-bit screen
        // store the first 16.
        const auto count = std::min<size_t>(image.palette.size(), size_t{1} << ctx->depth);
        palette_store(0, static_cast<int32_t>(count), image.palette.data());
    }
    Placement p{};
    if (!place(ctx, image, at, p)) return;
    // Built anew for each call, so no cached answer outlives a palette change between calls. Above
    // 8 bits the count is 0, as the converters chosen there never search.
    NearestColour nearest(ctx->palette, ctx->depth <= 8 ? 1 << ctx->depth : 0);
    const Conversion conversion{ctx, &image, &nearest};
    const RowConverter convert = CONVERTERS[image.indexed ? 1 : 0][page_class(ctx->depth)];
    const int64_t n = p.right - p.left + 1, bpp = ctx->bytes_per_pixel, in_bpp = image.indexed ? 1 : 3;
    const size_t row_bytes = static_cast<size_t>(n * bpp);
    std::vector<uint8_t> rows(row_bytes * static_cast<size_t>(p.bottom - p.top + 1));
    for (int64_t y_page = p.top; y_page <= p.bottom; ++y_page) {
        // Source rows follow each other without padding. With the picture at x = -30, each row
        // starts 30 pixels in, which is 90 bytes for RGB.
        const uint8_t* in = image.pixels.data() + ((y_page - p.y) * image.width + (p.left - p.x)) * in_bpp;
        convert(conversion, in, n, rows.data() + static_cast<size_t>(y_page - p.top) * row_bytes);
    }
    // Held until the function returns, so the rows are copied and reported as written under the
    // same lock.
    PresentationLock lock;
    for (int64_t y_page = p.top; y_page <= p.bottom; ++y_page)
        ctx->px.copy_span(ctx->line_starts[y_page] + p.left * bpp,
                          rows.data() + static_cast<size_t>(y_page - p.top) * row_bytes, static_cast<size_t>(n));
    target_rows_written(ctx, p.top, p.bottom);
}

}  // namespace pscreen
