// Pattern runs, one routine per pixel size and write mode. Byte pixels copied go eight at a time:
// the pattern repeats every eight pixels, so one word of a row's colours serves the whole run.
#include "screen/fill_pattern.h"

#include <cstring>
#include <type_traits>

#include "screen/draw_colour.h"
#include "screen/write_ops.h"

namespace pscreen {

namespace {

template <typename P, typename Op>
void pattern_span_t(uint8_t* row, int64_t y, int64_t x0, int64_t x1, const PatternPaint& paint) {
    const uint32_t bits = paint.rows[y & 7];
    P value[8];
    bool write[8];
    for (int i = 0; i < 8; ++i) {
        const bool on = ((bits >> (7 - i)) & 1u) != 0;
        value[i] = static_cast<P>(on ? paint.on : paint.off);
        write[i] = on || !paint.transparent;
    }
    int64_t x = x0;
    if constexpr (sizeof(P) == 1 && std::is_same_v<Op, CopyOp>) {
        // Byte j of the word is pixel x + j's colour, and its mask says whether it is written.
        uint64_t word = 0, mask = 0;
        for (int j = 0; j < 8; ++j) {
            const int k = static_cast<int>((x0 + j) & 7);
            word |= uint64_t{value[k]} << (8 * j);
            if (write[k]) mask |= uint64_t{0xFF} << (8 * j);
        }
        if (mask == ~uint64_t{0}) {
            // Opaque: the word is stored as it is, 32 bytes a step.
            for (; x + 32 <= x1 + 1; x += 32)
                for (int k = 0; k < 32; k += 8) std::memcpy(row + x + k, &word, 8);
            for (; x + 8 <= x1 + 1; x += 8) std::memcpy(row + x, &word, 8);
        }
        for (; x + 8 <= x1 + 1; x += 8) {
            uint64_t d;
            std::memcpy(&d, row + x, 8);
            d = (d & ~mask) | (word & mask);
            std::memcpy(row + x, &d, 8);
        }
    }
    for (; x <= x1; ++x) {
        const int k = static_cast<int>(x & 7);
        if (write[k]) write_op<P, Op>(row + x * static_cast<int64_t>(sizeof(P)), value[k]);
    }
}

template <typename P>
PatternSpan span_in_mode(int32_t mode) {
    switch (mode) {
        case 1: return pattern_span_t<P, XorOp>;
        case 2: return pattern_span_t<P, OrOp>;
        case 3: return pattern_span_t<P, AndOp>;
        default: return pattern_span_t<P, CopyOp>;
    }
}

}  // namespace

PatternSpan pattern_span_for(int32_t bytes_per_pixel, int32_t mode) {
    if (bytes_per_pixel == 4) return span_in_mode<uint32_t>(mode);
    if (bytes_per_pixel == 2) return span_in_mode<uint16_t>(mode);
    return span_in_mode<uint8_t>(mode);
}

bool pattern_paint(const GraphicsContext* ctx, PatternPaint& paint, bool in_write_mode) {
    if (!ctx->pattern.on) return false;
    auto colour = [&](uint32_t c) { return in_write_mode ? drawn_colour(ctx, c) : resolved_colour(ctx, c); };
    std::memcpy(paint.rows, ctx->pattern.rows, sizeof paint.rows);
    paint.on = colour(ctx->pattern.colour);
    paint.transparent = ctx->pattern.transparent;
    paint.off = paint.transparent ? 0 : colour(ctx->pattern.background);
    return true;
}

}  // namespace pscreen
