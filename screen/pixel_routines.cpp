// Pixel access through line_starts: one table read per pixel, no multiplication, no depth test.
#include "screen/pixel_routines.h"

#include <cstring>

namespace {

template <typename P>
void put_pixel_t(GraphicsContext* ctx, int32_t x, int32_t y, uint32_t c) {
    P v = static_cast<P>(c);
    std::memcpy(ctx->line_starts[y] + static_cast<size_t>(x) * sizeof(P), &v, sizeof(P));
}

template <typename P>
uint32_t get_pixel_t(const GraphicsContext* ctx, int32_t x, int32_t y) {
    P v;
    std::memcpy(&v, ctx->line_starts[y] + static_cast<size_t>(x) * sizeof(P), sizeof(P));
    return v;
}

void fill_span_8(uint8_t* at, uint32_t c, size_t n) { mem_fill(at, static_cast<int>(c & 0xFF), n); }

template <typename P>
void fill_span_t(uint8_t* at, uint32_t c, size_t n) {
    P v = static_cast<P>(c);
    for (size_t i = 0; i < n; ++i) std::memcpy(at + i * sizeof(P), &v, sizeof(P));
}

template <typename P>
void copy_span_t(uint8_t* to, const uint8_t* from, size_t n) {
    mem_copy(to, from, n * sizeof(P));
}

uint16_t reverse16(uint32_t v) {
    uint32_t r = 0;
    for (int i = 0; i < 16; ++i) r |= ((v >> i) & 1u) << (15 - i);
    return static_cast<uint16_t>(r);
}

inline uint32_t next_mask(uint32_t mask) { return mask == 1 ? 0x8000u : mask >> 1; }

template <typename P>
inline void plot(GraphicsContext* ctx, int32_t x, int32_t y, P v) {
    std::memcpy(ctx->line_starts[y] + static_cast<size_t>(x) * sizeof(P), &v, sizeof(P));
}

// Both end points drawn; a 16-bit mask walks the style from bit 15, one bit per pixel position.
template <typename P>
void raster_line_t(GraphicsContext* ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   uint32_t colour, uint32_t style) {
    const P v = static_cast<P>(colour);
    style &= 0xFFFF;
    uint32_t mask = 0x8000;
    if (x1 == x2) {
        if (y1 > y2) {
            std::swap(y1, y2);
            style = reverse16(style);
            mask = 1u << ((y2 - y1) & 15);
        }
        for (int32_t y = y1; y <= y2; ++y) {
            if (style & mask) plot<P>(ctx, x1, y, v);
            mask = next_mask(mask);
        }
        return;
    }
    if (y1 == y2) {
        if (x1 > x2) {
            std::swap(x1, x2);
            style = reverse16(style);
            mask = 1u << ((x2 - x1) & 15);
        }
        if (style == 0xFFFF) {
            ctx->px.fill_span(ctx->line_starts[y1] + static_cast<size_t>(x1) * sizeof(P), colour,
                              static_cast<size_t>(x2 - x1) + 1);
            return;
        }
        for (int32_t x = x1; x <= x2; ++x) {
            if (style & mask) plot<P>(ctx, x, y1, v);
            mask = next_mask(mask);
        }
        return;
    }
    const int32_t sx = x2 > x1 ? 1 : -1;
    const int32_t sy = y2 > y1 ? 1 : -1;
    const int32_t dx = x2 > x1 ? x2 - x1 : x1 - x2;
    const int32_t dy = y2 > y1 ? y2 - y1 : y1 - y2;
    int32_t x = x1, y = y1;
    if (dx >= dy) {
        int32_t e = 2 * dy - dx;
        for (int32_t i = 0; i <= dx; ++i) {
            if (style & mask) plot<P>(ctx, x, y, v);
            mask = next_mask(mask);
            if (e >= 0) {
                y += sy;
                e -= 2 * dx;
            }
            x += sx;
            e += 2 * dy;
        }
    } else {
        int32_t e = 2 * dx - dy;
        for (int32_t i = 0; i <= dy; ++i) {
            if (style & mask) plot<P>(ctx, x, y, v);
            mask = next_mask(mask);
            if (e >= 0) {
                x += sx;
                e -= 2 * dy;
            }
            y += sy;
            e += 2 * dx;
        }
    }
}

template <typename P>
PixelRoutines routines_t() {
    return PixelRoutines{put_pixel_t<P>, get_pixel_t<P>, fill_span_t<P>, copy_span_t<P>,
                         raster_line_t<P>};
}

void byte_fill(void* to, int value, size_t n) {
    auto* p = static_cast<uint8_t*>(to);
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(value);
}
void byte_copy(void* to, const void* from, size_t n) {
    auto* d = static_cast<uint8_t*>(to);
    const auto* s = static_cast<const uint8_t*>(from);
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
}
// The C library's versions already move 16 to 64 bytes per step on processors with packed units.
void wide_fill(void* to, int value, size_t n) { std::memset(to, value, n); }
void wide_copy(void* to, const void* from, size_t n) { std::memmove(to, from, n); }

}  // namespace

void (*mem_fill)(void*, int, size_t) = wide_fill;
void (*mem_copy)(void*, const void*, size_t) = wide_copy;

bool processor_has_mmx() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool has = __builtin_cpu_supports("mmx");
    return has;
#else
    return false;
#endif
}

bool choose_memory_routines() {
    const bool wide = processor_has_mmx();
    mem_fill = wide ? wide_fill : byte_fill;
    mem_copy = wide ? wide_copy : byte_copy;
    return wide;
}

PixelRoutines pixel_routines_for_depth(int32_t depth) {
    if (depth == 16) return routines_t<uint16_t>();
    if (depth == 32) return routines_t<uint32_t>();
    PixelRoutines r = routines_t<uint8_t>();
    r.fill_span = fill_span_8;
    return r;
}
