// Pixel access through line_starts: one table read per pixel, no multiplication, no depth test.
#include "screen/pixel_routines.h"

#include <cstring>
#include <type_traits>
#include <utility>

#include "screen/write_ops.h"

namespace pscreen {

namespace {

template <typename P, typename Op>
void put_pixel_t(GraphicsContext* ctx, int32_t x, int32_t y, uint32_t c) {
    write_op<P, Op>(ctx->line_starts[y] + static_cast<size_t>(x) * sizeof(P), static_cast<P>(c));
}

template <typename P>
uint32_t get_pixel_t(const GraphicsContext* ctx, int32_t x, int32_t y) {
    P v;
    std::memcpy(&v, ctx->line_starts[y] + static_cast<size_t>(x) * sizeof(P), sizeof(P));
    return v & ctx->color_mask;  // bits above the depth, written through the page pointer, do not count
}

void fill_span_8(uint8_t* at, uint32_t c, size_t n) { mem_fill(at, static_cast<int>(c & 0xFF), n); }

template <typename P, typename Op>
void fill_span_t(uint8_t* at, uint32_t c, size_t n) {
    const P v = static_cast<P>(c);
    for (size_t i = 0; i < n; ++i) write_op<P, Op>(at + i * sizeof(P), v);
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

template <typename P, typename Op>
inline void plot(uint8_t* const* rows, int64_t x, int64_t y, P v) {
    write_op<P, Op>(rows[y] + x * static_cast<int64_t>(sizeof(P)), v);
}

// Minor-axis steps taken before pixel j of a Bresenham walk and the error term at that pixel.
// Ties step, so the steps are j * minor / major rounded half up; this lets a walk start anywhere.
struct WalkState {
    int64_t steps;
    int64_t error;
};
inline WalkState walk_at(int64_t j, int64_t major, int64_t minor) {
    const int64_t steps = (2 * minor * j + major) / (2 * major);
    return {steps, 2 * minor * (j + 1) - major - 2 * major * steps};
}

// A solid Bresenham line from the pixel at `at`, `major` steps along its major axis and `minor`
// along the other, each step given in bytes. The line is walked as two interleaved halves, the
// second starting from its exact state, so that the two error chains run side by side; the
// pixels are exactly those of one walk from the first point.
template <typename P, typename Op>
void solid_walk(uint8_t* at, int64_t major_step, int64_t minor_step, int64_t major, int64_t minor, P v) {
    // Byte offsets from the first pixel rather than pointers: the walks end one step past their
    // last pixel, which may lie outside the target.
    auto put = [at, v](int64_t offset) { write_op<P, Op>(at + offset, v); };
    const int64_t up = 2 * minor, down = 2 * minor - 2 * major;
    const int64_t pixels = major + 1;
    // Short lines gain nothing from a second chain; walk_at needs 2 * major^2 to fit in 64 bits.
    const int64_t half = pixels >= 32 && major < (int64_t{1} << 30) ? pixels / 2 : 0;
    int64_t oa = 0, ea = 2 * minor - major;
    int64_t ob = 0, eb = ea;
    if (half > 0) {
        const WalkState mid = walk_at(half, major, minor);
        ob = half * major_step + mid.steps * minor_step;
        eb = mid.error;
    }
    const int64_t diagonal_step = major_step + minor_step;
    for (int64_t i = 0; i < half; ++i) {
        put(oa);
        put(ob);
        const bool step_a = ea >= 0, step_b = eb >= 0;
        oa += step_a ? diagonal_step : major_step;
        ea += step_a ? down : up;
        ob += step_b ? diagonal_step : major_step;
        eb += step_b ? down : up;
    }
    for (int64_t i = 2 * half; i < pixels; ++i) {
        put(ob);
        const bool step_b = eb >= 0;
        ob += step_b ? diagonal_step : major_step;
        eb += step_b ? down : up;
    }
}

// Whether rows ya..yb of the target lie pitch apart, as the lines of a page always do: then a
// solid line steps through memory directly instead of through the line table.
inline bool evenly_spaced(uint8_t* const* rows, int64_t pitch, int32_t ya, int32_t yb) {
    return reinterpret_cast<uintptr_t>(rows[yb]) - reinterpret_cast<uintptr_t>(rows[ya]) ==
           static_cast<uintptr_t>((int64_t{yb} - ya) * pitch);
}

// A vertical line from y1 to y2 at x (y1 <= y2), the style mask starting at mask.
template <typename P, typename Op>
void vertical_line(GraphicsContext* ctx, int32_t x, int32_t y1, int32_t y2, P v, uint32_t style, uint32_t mask) {
    uint8_t* const* rows = ctx->line_starts;
    const int64_t pitch = ctx->target_pitch;
    if (style == 0xFFFF && evenly_spaced(rows, pitch, y1, y2)) {
        uint8_t* at = rows[y1] + static_cast<int64_t>(x) * static_cast<int64_t>(sizeof(P));
        for (int64_t offset = 0, n = int64_t{y2} - y1; offset <= n * pitch; offset += pitch)
            write_op<P, Op>(at + offset, v);
        return;
    }
    for (int32_t y = y1; y <= y2; ++y) {
        if (style & mask) plot<P, Op>(rows, x, y, v);
        mask = next_mask(mask);
    }
}

// A horizontal line from x1 to x2 on row y (x1 <= x2), the style mask starting at mask.
template <typename P, typename Op>
void horizontal_line(GraphicsContext* ctx, int32_t x1, int32_t x2, int32_t y, uint32_t colour, uint32_t style,
                     uint32_t mask) {
    uint8_t* const* rows = ctx->line_starts;
    if (style == 0xFFFF) {
        // A copy goes through the screen's one span fill, as every solid run does.
        uint8_t* at = rows[y] + static_cast<size_t>(x1) * sizeof(P);
        if constexpr (std::is_same_v<Op, CopyOp>) ctx->px.fill_span(at, colour, static_cast<size_t>(x2 - x1) + 1);
        else fill_span_t<P, Op>(at, colour, static_cast<size_t>(x2 - x1) + 1);
        return;
    }
    const P v = static_cast<P>(colour);
    for (int32_t x = x1; x <= x2; ++x) {
        if (style & mask) plot<P, Op>(rows, x, y, v);
        mask = next_mask(mask);
    }
}

// The Bresenham walk through the line table, one pixel per style bit. Axis 0 is x, axis 1 is y;
// the walk runs along the major axis and steps the minor one when the error term says so.
template <typename P, typename Op>
void table_walk(uint8_t* const* rows, const int64_t (&start)[2], const int64_t (&step)[2], int major_axis,
                int64_t major, int64_t minor, P v, uint32_t style) {
    int64_t at[2] = {start[0], start[1]};
    const int minor_axis = 1 - major_axis;
    uint32_t mask = 0x8000;
    int64_t e = 2 * minor - major;
    for (int64_t i = 0; i <= major; ++i) {
        if (style & mask) plot<P, Op>(rows, at[0], at[1], v);
        mask = next_mask(mask);
        if (e >= 0) {
            at[minor_axis] += step[minor_axis];
            e -= 2 * major;
        }
        at[major_axis] += step[major_axis];
        e += 2 * minor;
    }
}

// Both end points drawn; a 16-bit mask walks the style from bit 15, one bit per pixel position.
template <typename P, typename Op>
void raster_line_t(GraphicsContext* ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                   uint32_t style) {
    uint8_t* const* rows = ctx->line_starts;
    const P v = static_cast<P>(colour);
    style &= 0xFFFF;
    if (x1 == x2 || y1 == y2) {
        // Drawn from the smaller end with the style reversed, which puts the same bit on each pixel.
        const bool vertical = x1 == x2;
        int32_t& from = vertical ? y1 : x1;
        int32_t& to = vertical ? y2 : x2;
        uint32_t mask = 0x8000;
        if (from > to) {
            std::swap(from, to);
            style = reverse16(style);
            mask = 1u << ((to - from) & 15);
        }
        if (vertical) vertical_line<P, Op>(ctx, x1, y1, y2, v, style, mask);
        else horizontal_line<P, Op>(ctx, x1, x2, y1, colour, style, mask);
        return;
    }
    const int64_t sx = x2 > x1 ? 1 : -1;
    const int64_t sy = y2 > y1 ? 1 : -1;
    const int64_t dx = x2 > x1 ? int64_t{x2} - x1 : int64_t{x1} - x2;
    const int64_t dy = y2 > y1 ? int64_t{y2} - y1 : int64_t{y1} - y2;
    const int64_t pitch = ctx->target_pitch;
    if (style == 0xFFFF && evenly_spaced(rows, pitch, y1, y2)) {
        const int64_t x_step = sx * static_cast<int64_t>(sizeof(P)), y_step = sy * pitch;
        uint8_t* at = rows[y1] + static_cast<int64_t>(x1) * static_cast<int64_t>(sizeof(P));
        if (dx >= dy) solid_walk<P, Op>(at, x_step, y_step, dx, dy, v);
        else solid_walk<P, Op>(at, y_step, x_step, dy, dx, v);
        return;
    }
    if (dx >= dy) table_walk<P, Op>(rows, {x1, y1}, {sx, sy}, 0, dx, dy, v, style);
    else table_walk<P, Op>(rows, {x1, y1}, {sx, sy}, 1, dy, dx, v, style);
}

template <typename P, typename Op = CopyOp>
PixelRoutines routines_t() {
    return PixelRoutines{put_pixel_t<P, Op>, get_pixel_t<P>, fill_span_t<P, Op>, copy_span_t<P>, raster_line_t<P, Op>};
}

template <typename P>
PixelRoutines routines_in_mode(int32_t mode) {
    switch (mode) {
        case 1: return routines_t<P, XorOp>();
        case 2: return routines_t<P, OrOp>();
        case 3: return routines_t<P, AndOp>();
        default: return routines_t<P, CopyOp>();
    }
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

PixelRoutines pixel_routines_for_depth(int32_t depth, int32_t mode) {
    if (depth == 16) return routines_in_mode<uint16_t>(mode);
    if (depth == 32) return routines_in_mode<uint32_t>(mode);
    PixelRoutines r = routines_in_mode<uint8_t>(mode);
    // Copy and the inverted copy of PSCREEN_PUT_NOT store plain bytes.
    if (mode == 0 || mode == 4) r.fill_span = fill_span_8;
    return r;
}

}  // namespace pscreen
