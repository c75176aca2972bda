// Blocks. Rows are put by one routine per mode and pixel size, chosen from a table; each keeps
// the result within the screen's colour mask, so a block made by hand cannot leave values the
// depth does not have.
#include "screen/blocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "screen/error_text.h"
#include "screen/images.h"
#include "screen/presentation.h"
#include "screen/page_fill.h"
#include "screen/write_ops.h"

namespace pscreen {

namespace {

using PutRow = void (*)(uint8_t* to, const uint8_t* from, size_t n, uint32_t mask);

template <typename P>
P load(const uint8_t* at) {
    P v;
    std::memcpy(&v, at, sizeof(P));
    return v;
}
template <typename P>
void store(uint8_t* at, P v) {
    std::memcpy(at, &v, sizeof(P));
}

// A block pixel inverted; the other ways a block pixel meets the page pixel are the write modes'.
struct Not {
    template <typename T>
    static T op(T, T s) {
        return static_cast<T>(~s);
    }
};

// Pixel by pixel, the result kept within the mask; skip_zero leaves the page where s is 0.
template <typename P, typename Op, bool skip_zero>
void put_row(uint8_t* to, const uint8_t* from, size_t n, uint32_t mask) {
    const P m = static_cast<P>(mask);
    for (size_t i = 0; i < n; ++i) {
        const P s = load<P>(from + i * sizeof(P));
        if (skip_zero && (s & m) == 0) continue;  // a pixel is 0 when its depth's bits are
        uint8_t* at = to + i * sizeof(P);
        store<P>(at, static_cast<P>(Op::template op<P>(load<P>(at), s) & m));
    }
}

// Where the mask covers the whole pixel, the bitwise modes need not see pixels at all: they run
// eight bytes at a time, and a copy is a copy of bytes.
template <typename P, typename Op>
void bitwise_row(uint8_t* to, const uint8_t* from, size_t n, uint32_t mask) {
    if (static_cast<P>(mask) != static_cast<P>(~P{0})) {
        put_row<P, Op, false>(to, from, n, mask);
        return;
    }
    const size_t bytes = n * sizeof(P);
    if constexpr (std::is_same_v<Op, CopyOp>) {
        mem_copy(to, from, bytes);
        return;
    }
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8)
        store<uint64_t>(to + i, Op::template op<uint64_t>(load<uint64_t>(to + i), load<uint64_t>(from + i)));
    for (; i < bytes; ++i) to[i] = Op::template op<uint8_t>(to[i], from[i]);
}

// The transparent put of byte pixels, eight at a time: a mask of the block's zero bytes picks the
// page's bytes there.
void transparent_bytes(uint8_t* to, const uint8_t* from, size_t n, uint32_t mask) {
    if ((mask & 0xFF) != 0xFF) {
        put_row<uint8_t, CopyOp, true>(to, from, n, mask);
        return;
    }
    constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7Full;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const uint64_t s = load<uint64_t>(from + i);
        // The top bit of each byte of s that is 0, then that bit spread over its byte.
        const uint64_t zero_top = ~(((s & LOW7) + LOW7) | s | LOW7);
        const uint64_t zero = (zero_top >> 7) * 0xFF;
        store<uint64_t>(to + i, (load<uint64_t>(to + i) & zero) | (s & ~zero));
    }
    put_row<uint8_t, CopyOp, true>(to + i, from + i, n - i, mask);
}

template <typename P>
constexpr PutRow PUT_ROWS[BLOCK_PUT_MODES] = {
    bitwise_row<P, CopyOp>, bitwise_row<P, XorOp>, bitwise_row<P, OrOp>,
    bitwise_row<P, AndOp>,  bitwise_row<P, Not>,   put_row<P, CopyOp, true>,
};

PutRow put_row_for(int32_t bytes_per_pixel, int32_t mode) {
    if (bytes_per_pixel == 4) return PUT_ROWS<uint32_t>[mode];
    if (bytes_per_pixel == 2) return PUT_ROWS<uint16_t>[mode];
    return mode == BLOCK_PUT_MODES - 1 ? transparent_bytes : PUT_ROWS<uint8_t>[mode];
}

struct BlockHeader {
    int32_t width, height, depth;
};

int64_t bytes_for(const GraphicsContext* ctx, int64_t width, int64_t height) {
    return BLOCK_HEADER_BYTES + width * height * ctx->bytes_per_pixel;
}

bool fits(int64_t width, int64_t height, const GraphicsContext* ctx) {
    // Each side at most INT32_MAX, so their product cannot overflow 64 bits; its product with the
    // bytes per pixel could, so the pixel count is held to what the bytes allow first.
    const int64_t most_pixels = (INT32_MAX - BLOCK_HEADER_BYTES) / std::max(ctx->bytes_per_pixel, 1);
    return width >= 1 && height >= 1 && width * height <= most_pixels;
}

// The block's pixels, or a copy of them when they lie in the target image (an image put into
// itself), so that no row is read after it was written; null when the copy had no memory.
const uint8_t* apart_from_target(const GraphicsContext* ctx, const uint8_t* pixels, size_t bytes,
                                 std::unique_ptr<uint8_t[]>& copy) {
    const auto* target = static_cast<const ImageRecord*>(ctx->target);
    if (!target) return pixels;
    const auto from = reinterpret_cast<uintptr_t>(pixels), start = reinterpret_cast<uintptr_t>(target->block);
    const uintptr_t end =
        start + BLOCK_HEADER_BYTES + static_cast<size_t>(target->width) * target->height * target->bytes_per_pixel;
    if (from >= end || from + bytes <= start) return pixels;
    copy.reset(new (std::nothrow) uint8_t[bytes]);
    if (!copy) return nullptr;
    std::memcpy(copy.get(), pixels, bytes);
    return copy.get();
}

}  // namespace

int32_t block_size(int32_t width, int32_t height) {
    const GraphicsContext* ctx = current_context;
    if (!ctx) {
        set_error_text(1, "no screen is open");
        return 0;
    }
    if (!fits(width, height, ctx)) {
        set_error_text(1, "a %dx%d block has no size at depth %d", width, height, ctx->depth);
        return 0;
    }
    return static_cast<int32_t>(bytes_for(ctx, width, height));
}

namespace {

// Copies the part of the rectangle at (left, top) that lies on the target into the block's
// pixels at out, which are 0 elsewhere.
void copy_on_target(const GraphicsContext* ctx, int64_t left, int64_t top, int64_t width, int64_t height,
                    uint8_t* out) {
    const int64_t bpp = ctx->bytes_per_pixel;
    std::memset(out, 0, static_cast<size_t>(width * height * bpp));
    const int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min<int64_t>(left + width, ctx->target_width) - 1;
    const int64_t y0 = std::max<int64_t>(top, 0), y1 = std::min<int64_t>(top + height, ctx->target_height) - 1;
    if (x0 > x1 || y0 > y1) return;
    const size_t row_bytes = static_cast<size_t>((x1 - x0 + 1) * bpp);
    for (int64_t y = y0; y <= y1; ++y) {
        uint8_t* at = out + ((y - top) * width + (x0 - left)) * bpp;
        std::memcpy(at, ctx->line_starts[y] + x0 * bpp, row_bytes);
        // Below depth 8 only a byte's low bits count; the block holds the pixels, not the bytes.
        if (ctx->depth < 8)
            for (size_t i = 0; i < row_bytes; ++i) at[i] = static_cast<uint8_t>(at[i] & ctx->color_mask);
    }
}

}  // namespace

int32_t get_block(PixelPoint a, PixelPoint b, void* buffer, int32_t size) {
    const GraphicsContext* ctx = current_context;
    if (!ctx) return set_error_text(1, "no screen is open");
    // INT32_MIN is the mark of a point that is not one.
    if (a.x == INT32_MIN || a.y == INT32_MIN || b.x == INT32_MIN || b.y == INT32_MIN)
        return set_error_text(1, "a corner of the rectangle is not a point of the page");
    const int64_t left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int64_t width = int64_t{std::max(a.x, b.x)} - left + 1, height = int64_t{std::max(a.y, b.y)} - top + 1;
    if (width > INT32_MAX || height > INT32_MAX || !fits(width, height, ctx))
        return set_error_text(1, "a %lldx%lld block is larger than 2^31 - 1 bytes", static_cast<long long>(width),
                              static_cast<long long>(height));
    const int64_t needed = bytes_for(ctx, width, height);
    if (!buffer || size < needed)
        return set_error_text(1, "the %lldx%lld block needs %lld bytes, the buffer has %d",
                              static_cast<long long>(width), static_cast<long long>(height),
                              static_cast<long long>(needed), buffer ? size : 0);
    // A block got into the target image itself is made apart first, so no pixel is read after it was written.
    std::unique_ptr<uint8_t[]> apart;
    auto* out = static_cast<uint8_t*>(buffer);
    if (const auto* target = static_cast<const ImageRecord*>(ctx->target)) {
        const auto from = reinterpret_cast<uintptr_t>(out), start = reinterpret_cast<uintptr_t>(target->block);
        const uintptr_t end =
            start + BLOCK_HEADER_BYTES + static_cast<size_t>(target->width) * target->height * target->bytes_per_pixel;
        if (from < end && from + static_cast<uintptr_t>(needed) > start) {
            apart.reset(new (std::nothrow) uint8_t[static_cast<size_t>(needed)]);
            if (!apart) return set_error_text(1, "no memory to get a block into the image it is got from");
            out = apart.get();
        }
    }
    const BlockHeader header{static_cast<int32_t>(width), static_cast<int32_t>(height), ctx->depth};
    std::memcpy(out, &header, sizeof header);
    copy_on_target(ctx, left, top, width, height, out + BLOCK_HEADER_BYTES);
    if (apart) std::memcpy(buffer, apart.get(), static_cast<size_t>(needed));
    return 0;
}

namespace {

// The block's header when buffer holds one of this screen's blocks and mode is a put mode; else
// the error text and 1.
int32_t check_block(const GraphicsContext* ctx, const void* buffer, int32_t mode, BlockHeader& h) {
    if (!ctx) return set_error_text(1, "no screen is open");
    if (mode < 0 || mode >= BLOCK_PUT_MODES) return set_error_text(1, "put mode %d is not 0 to 5", mode);
    if (!buffer) return set_error_text(1, "the block is NULL");
    std::memcpy(&h, buffer, sizeof h);
    if (!fits(h.width, h.height, ctx))
        return set_error_text(1, "the block's header (%dx%d) is not a block's", h.width, h.height);
    if (h.depth != ctx->depth)
        return set_error_text(1, "a block of depth %d cannot be put on a screen of depth %d", h.depth, ctx->depth);
    return 0;
}

// The part of the w x h rectangle at (x, y) inside the view, [x0, x1] x [y0, y1]; false when none.
bool in_view(const GraphicsContext* ctx, int64_t x, int64_t y, int64_t w, int64_t h, int64_t (&r)[4]) {
    r[0] = std::max<int64_t>(x, std::max(ctx->view_x, 0));
    r[1] = std::max<int64_t>(y, std::max(ctx->view_y, 0));
    r[2] = std::min<int64_t>(x + w, std::min(int64_t{ctx->view_x} + ctx->view_width, int64_t{ctx->target_width})) - 1;
    r[3] = std::min<int64_t>(y + h, std::min(int64_t{ctx->view_y} + ctx->view_height, int64_t{ctx->target_height})) - 1;
    return r[0] <= r[2] && r[1] <= r[3];
}

template <typename P>
void gather_row_t(const uint8_t* src, const int64_t* columns, size_t n, uint8_t* out) {
    for (size_t i = 0; i < n; ++i)
        store<P>(out + i * sizeof(P), load<P>(src + columns[i] * static_cast<int64_t>(sizeof(P))));
}

// The pixels at columns[0..n) of a source row, one after another.
void gather_row(int64_t bpp, const uint8_t* src, const int64_t* columns, size_t n, uint8_t* out) {
    if (bpp == 4) gather_row_t<uint32_t>(src, columns, n, out);
    else if (bpp == 2) gather_row_t<uint16_t>(src, columns, n, out);
    else gather_row_t<uint8_t>(src, columns, n, out);
}

// Source index of destination index i of n when n cover m (nearest, from pixel centres), mirrored.
int64_t source_index(int64_t i, int64_t n, int64_t m, bool mirrored) {
    const auto k = static_cast<int64_t>((static_cast<__int128>(2 * i + 1) * m) / (2 * static_cast<__int128>(n)));
    return mirrored ? m - 1 - k : k;
}

}  // namespace

int32_t put_block(PixelPoint p, const void* buffer, int32_t mode) {
    GraphicsContext* ctx = current_context;
    BlockHeader h;
    if (check_block(ctx, buffer, mode, h) != 0) return 1;
    int64_t r[4];
    if (p.x == INT32_MIN || p.y == INT32_MIN || !in_view(ctx, p.x, p.y, h.width, h.height, r)) return 0;
    const int64_t bpp = ctx->bytes_per_pixel;
    const auto* pixels = static_cast<const uint8_t*>(buffer) + BLOCK_HEADER_BYTES;
    std::unique_ptr<uint8_t[]> copy;
    pixels = apart_from_target(ctx, pixels, static_cast<size_t>(int64_t{h.width} * h.height * bpp), copy);
    if (!pixels) return set_error_text(1, "no memory to put a %dx%d image into itself", h.width, h.height);
    const PutRow row = put_row_for(ctx->bytes_per_pixel, mode);
    const size_t n = static_cast<size_t>(r[2] - r[0] + 1);
    PresentationLock lock;
    for (int64_t y = r[1]; y <= r[3]; ++y)
        row(ctx->line_starts[y] + r[0] * bpp, pixels + ((y - p.y) * h.width + (r[0] - p.x)) * bpp, n, ctx->color_mask);
    target_rows_written(ctx, r[1], r[3]);
    return 0;
}

int32_t put_block_scaled(PixelPoint p, const void* buffer, double sx, double sy, int32_t mode) {
    GraphicsContext* ctx = current_context;
    BlockHeader h;
    if (check_block(ctx, buffer, mode, h) != 0) return 1;
    if (!(std::fabs(sx) <= BLOCK_MOST_SCALE && std::fabs(sy) <= BLOCK_MOST_SCALE))
        return set_error_text(1, "scale %g x %g is not a number up to %g", sx, sy, BLOCK_MOST_SCALE);
    if (sx == 1 && sy == 1) return put_block(p, buffer, mode);  // the plain put, row by row
    // The put's size: the block's times the factors, rounded; a side of no pixel puts nothing.
    const auto w = static_cast<int64_t>(std::fabs(sx) * h.width + 0.5);
    const auto hh = static_cast<int64_t>(std::fabs(sy) * h.height + 0.5);
    int64_t r[4];
    if (w < 1 || hh < 1 || p.x == INT32_MIN || p.y == INT32_MIN || !in_view(ctx, p.x, p.y, w, hh, r)) return 0;
    const int64_t bpp = ctx->bytes_per_pixel;
    const auto* pixels = static_cast<const uint8_t*>(buffer) + BLOCK_HEADER_BYTES;
    std::unique_ptr<uint8_t[]> copy;
    pixels = apart_from_target(ctx, pixels, static_cast<size_t>(int64_t{h.width} * h.height * bpp), copy);
    const size_t n = static_cast<size_t>(r[2] - r[0] + 1);
    std::unique_ptr<uint8_t[]> line(new (std::nothrow) uint8_t[n * static_cast<size_t>(bpp)]);
    std::unique_ptr<int64_t[]> columns(new (std::nothrow) int64_t[n]);
    if (!pixels || !line || !columns)
        return set_error_text(1, "no memory for a scaled put %lld pixels wide", static_cast<long long>(n));
    for (size_t i = 0; i < n; ++i) columns[i] = source_index(r[0] - p.x + static_cast<int64_t>(i), w, h.width, sx < 0);
    const PutRow row = put_row_for(ctx->bytes_per_pixel, mode);
    PresentationLock lock;
    int64_t built = -1;  // the source row line holds
    for (int64_t y = r[1]; y <= r[3]; ++y) {
        const int64_t from = source_index(y - p.y, hh, h.height, sy < 0);
        if (from != built) {
            gather_row(bpp, pixels + from * h.width * bpp, columns.get(), n, line.get());
            built = from;
        }
        row(ctx->line_starts[y] + r[0] * bpp, line.get(), n, ctx->color_mask);
    }
    target_rows_written(ctx, r[1], r[3]);
    return 0;
}

}  // namespace pscreen
