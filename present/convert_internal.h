// Pieces shared by the plain and packed converters, and the choice of packed instruction set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "present/convert.h"
#include "screen/graphics_context.h"

namespace pscreen {

namespace convert_detail {

// Source classes in table order.
inline constexpr int PALETTED = 0;
inline constexpr int SCREEN16 = 1;
inline constexpr int SCREEN32 = 2;

// Display depths in table order within a class.
inline constexpr int32_t DISPLAY_DEPTHS[4] = {15, 16, 24, 32};

// Position of a converter within one group of 24 (red_low twelve, then blue_low twelve).
constexpr int group_slot(ChannelOrder order, int source_class, int depth_slot) {
    return (order == ChannelOrder::blue_low ? 12 : 0) + source_class * 4 + depth_slot;
}

// Packed RGB (red in bits 0..7) to a display pixel value: the low 16, 24 or 32 bits, stored
// least significant byte first. Each channel keeps its top bits.
template <int Bits, ChannelOrder Order>
constexpr uint32_t encode(uint32_t rgb) {
    uint32_t hi = rgb & 0xFF;  // red, the channel in the top bits of a blue_low pixel
    const uint32_t g = (rgb >> 8) & 0xFF;
    uint32_t lo = (rgb >> 16) & 0xFF;
    if constexpr (Order == ChannelOrder::red_low) {
        const uint32_t t = hi;
        hi = lo;
        lo = t;
    }
    if constexpr (Bits == 15) return (hi >> 3) << 10 | (g >> 3) << 5 | lo >> 3;
    if constexpr (Bits == 16) return (hi >> 3) << 11 | (g >> 2) << 5 | lo >> 3;
    return hi << 16 | g << 8 | lo;
}

// A 0x00RRGGBB pixel of a 32-bit screen as packed RGB.
constexpr uint32_t rgb_from_screen32(uint32_t s) { return (s >> 16 & 0xFF) | (s & 0xFF00) | (s & 0xFF) << 16; }

// A channel of a 5-6-5 pixel widened to 8 bits by repeating its top bits, so 0 and full stay exact.
constexpr uint32_t widen5(uint32_t v) { return v << 3 | v >> 2; }
constexpr uint32_t widen6(uint32_t v) { return v << 2 | v >> 4; }

// The two tables in conversion_table: packed RGB contributions of a 5-6-5 pixel's low byte and
// high byte; a pixel's colour is low[p & 0xFF] | high[p >> 8].
constexpr uint32_t screen16_low_part(uint32_t b) {
    const uint32_t green_low = b >> 5;  // bits 0..2 of the 6-bit green
    return widen5(b & 31) << 16 | (green_low << 2) << 8;
}
constexpr uint32_t screen16_high_part(uint32_t b) {
    const uint32_t green_high = b & 7;  // bits 3..5 of the 6-bit green
    return widen5(b >> 3) | (green_high << 5 | green_high >> 1) << 8;
}

inline uint16_t load16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void store16(uint8_t* p, uint32_t v) {
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);
}
inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline void store64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

// Colour of a 16-bit screen pixel through conversion_table.
inline uint32_t rgb_from_screen16(const uint8_t* table, uint32_t p) {
    return load32(table + (p & 0xFF) * 4) | load32(table + 1024 + (p >> 8) * 4);
}

// Eight 24-bit values into 24 bytes with three 8-byte stores.
inline void pack24x8(uint8_t* d, const uint32_t* v) {
    auto u = [v](int i) { return static_cast<uint64_t>(v[i] & 0xFFFFFF); };
    store64(d, u(0) | u(1) << 24 | u(2) << 48);
    store64(d + 8, u(2) >> 16 | u(3) << 8 | u(4) << 32 | u(5) << 56);
    store64(d + 16, u(5) >> 8 | u(6) << 16 | u(7) << 40);
}

// Writes w pixels whose display values px(i) gives, in the plain steps: two pixels per 32-bit
// write at 15/16 bits, three byte writes at 24, one 32-bit write at 32.
template <int Bits, class Px>
inline void plain_line(uint8_t* d, int32_t w, const Px& px) {
    if constexpr (Bits == 15 || Bits == 16) {
        ptrdiff_t i = 0;
#pragma GCC unroll 4
        for (; i + 1 < w; i += 2) store32(d + 2 * i, px(i) | px(i + 1) << 16);
        if (i < w) store16(d + 2 * i, px(i));
    } else if constexpr (Bits == 24) {
        for (ptrdiff_t i = 0; i < w; ++i) {
            const uint32_t v = px(i);
            d[3 * i] = static_cast<uint8_t>(v);
            d[3 * i + 1] = static_cast<uint8_t>(v >> 8);
            d[3 * i + 2] = static_cast<uint8_t>(v >> 16);
        }
    } else {
#pragma GCC unroll 8
        for (ptrdiff_t i = 0; i < w; ++i) store32(d + 4 * i, px(i));
    }
}

// The plain step for one line of each source class, also used for the tails of packed steps.
// Indices are read eight at a time where that measured faster (not at 24 bits); each pixel
// still gets the plain step's writes.
template <int Bits>
inline void plain_paletted(uint8_t* d, const uint8_t* s, int32_t w, const uint32_t* values) {
    ptrdiff_t x = 0;
    for (; Bits != 24 && x + 8 <= w; x += 8) {
        uint64_t indices;
        std::memcpy(&indices, s + x, 8);
        plain_line<Bits>(d + x * ((Bits + 7) / 8), 8,
                         [values, indices](ptrdiff_t i) { return values[(indices >> (8 * i)) & 0xFF]; });
    }
    plain_line<Bits>(d + x * ((Bits + 7) / 8), static_cast<int32_t>(w - x),
                     [s, values, x](ptrdiff_t i) { return values[s[x + i]]; });
}
template <int Bits, ChannelOrder Order>
inline void plain_screen16(uint8_t* d, const uint8_t* s, int32_t w, const uint8_t* table) {
    plain_line<Bits>(
        d, w, [s, table](ptrdiff_t i) { return encode<Bits, Order>(rgb_from_screen16(table, load16(s + 2 * i))); });
}
template <int Bits, ChannelOrder Order>
inline void plain_screen32(uint8_t* d, const uint8_t* s, int32_t w) {
    plain_line<Bits>(d, w, [s](ptrdiff_t i) { return encode<Bits, Order>(rgb_from_screen32(load32(s + 4 * i))); });
}

// What a converter reads: the whole visible page of the screen, or the window of it that
// convert_rect names (columns and lines cut out, the same pitch).
struct ConversionSource {
    const uint8_t* visible_page;
    int32_t pitch;
    int32_t width;
    int32_t height;  // page rows
    int32_t line_multiplier;
    int32_t depth;
    const uint8_t* dirty;  // height x line_multiplier marks
    const uint32_t* palette;
    int32_t copy_bytes;  // what copy_lines copies per line: pitch for the whole page, the window's bytes else
    // Set by convert_changed_spans: the walk goes by page rows and asks span_finder which columns
    // of each row with a marked line to convert, while the row is still in cache.
    SpanFinder span_finder = nullptr;
    void* span_state = nullptr;
    int32_t source_bytes = 1;   // per screen pixel
    int32_t display_bytes = 1;  // per destination pixel
};

// Set by convert_rect for the length of its converter call on this thread; null otherwise.
extern thread_local const ConversionSource* conversion_window;

// The source of the current conversion: the window when one is set, else the open screen's whole
// visible page; empty without a screen or with an unusable one.
inline std::optional<ConversionSource> conversion_source() {
    if (conversion_window) return *conversion_window;
    const GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->visible_page || !ctx->dirty || !ctx->palette) return std::nullopt;
    if (ctx->width <= 0 || ctx->height <= 0 || ctx->line_multiplier <= 0 || ctx->pitch <= 0) return std::nullopt;
    return ConversionSource{ctx->visible_page, ctx->pitch, ctx->width,   ctx->height, ctx->line_multiplier,
                            ctx->depth,        ctx->dirty, ctx->palette, ctx->pitch};
}

// The current source when a converter of source_class can walk it into destination, else empty.
inline std::optional<ConversionSource> walkable_screen(const uint8_t* destination, int source_class) {
    const std::optional<ConversionSource> source = conversion_source();
    if (!source || !destination) return std::nullopt;
    // A converter reads width pixels of its class, so it must never run over a screen of a
    // narrower pixel size.
    const int32_t d = source->depth;
    const bool fits = source_class == PALETTED ? (d >= 1 && d <= 8) : source_class == SCREEN16 ? d == 16 : d == 32;
    if (!fits || source->pitch < static_cast<int64_t>(source->width) * ((d + 7) / 8)) return std::nullopt;
    if (source_class == SCREEN16 && !conversion_table) return std::nullopt;
    return source;
}

// Index of the first marked display line, or height x line_multiplier when none is marked.
inline int64_t first_marked_line(const ConversionSource& ctx) {
    const int64_t n = static_cast<int64_t>(ctx.height) * ctx.line_multiplier;
    int64_t i = 0;
    while (i < n && !ctx.dirty[i]) ++i;
    return i;
}

// The span walk of walk_lines: each page row from first's on with a marked display line is given
// to span_finder, and the columns it returns are converted into every display line of the row.
template <class Line>
inline void walk_spans(const ConversionSource& ctx, int64_t first, uint8_t* destination, int32_t destination_pitch,
                       const Line& line) {
    const int32_t m = ctx.line_multiplier;
    for (int32_t row = static_cast<int32_t>(first / m); row < ctx.height; ++row) {
        const uint8_t* marks = ctx.dirty + static_cast<ptrdiff_t>(row) * m;
        bool marked = false;
        for (int32_t k = 0; k < m; ++k) marked |= marks[k] != 0;
        if (!marked) continue;
        const uint8_t* source = ctx.visible_page + static_cast<ptrdiff_t>(row) * ctx.pitch;
        const ColumnSpan span = ctx.span_finder(ctx.span_state, row, source);
        if (span.first >= span.end) continue;
        const uint8_t* s = source + static_cast<ptrdiff_t>(span.first) * ctx.source_bytes;
        uint8_t* d = destination + static_cast<ptrdiff_t>(row) * m * destination_pitch +
                     static_cast<ptrdiff_t>(span.first) * ctx.display_bytes;
        for (int32_t k = 0; k < m; ++k, d += destination_pitch) line(d, s, span.end - span.first);
    }
}

// Calls line(destination line, source line, width) for every marked display line from first on;
// the source advances every line_multiplier display lines. With a span finder, only its columns.
template <class Line>
inline void walk_lines(const ConversionSource& ctx, int64_t first, uint8_t* destination, int32_t destination_pitch,
                       const Line& line) {
    if (ctx.span_finder) {
        walk_spans(ctx, first, destination, destination_pitch, line);
        return;
    }
    const int64_t n = static_cast<int64_t>(ctx.height) * ctx.line_multiplier;
    const int32_t w = ctx.width;
    const int32_t multiplier = ctx.line_multiplier;
    const uint8_t* source = ctx.visible_page + static_cast<ptrdiff_t>(first / multiplier) * ctx.pitch;
    int32_t repeat = static_cast<int32_t>(first % multiplier);
    for (int64_t i = first; i < n; ++i) {
        if (ctx.dirty[i]) line(destination + static_cast<ptrdiff_t>(i) * destination_pitch, source, w);
        if (++repeat == multiplier) {
            repeat = 0;
            source += ctx.pitch;
        }
    }
}

// Display values of all 256 byte values for one display format. Below depth 8 only a byte's low
// depth bits count, so every byte shows the entry of those bits, in every converter.
template <int Bits, ChannelOrder Order>
inline void palette_values(const ConversionSource& ctx, uint32_t* values) {
    const int mask = ctx.depth < 8 ? (1 << ctx.depth) - 1 : 0xFF;
    for (int i = 0; i < 256; ++i) values[i] = encode<Bits, Order>(ctx.palette[i & mask]);
}

}  // namespace convert_detail

// Instruction-set levels of the packed group, slowest first.
enum class PackedLevel { sse2, avx2, avx512_vbmi };
inline constexpr int PACKED_LEVEL_COUNT = 3;

// The packed converters of level, 24 in the order of one table group pair (red_low twelve, then
// blue_low twelve); null when this build or this processor lacks the level.
const Converter* packed_converters_for(PackedLevel level);
// Short name of a level ("sse2", "avx2", "avx512vbmi").
const char* packed_level_name(PackedLevel level);

// Makes the packed entries of CONVERTER_TABLE run level; false (nothing changes) when it is
// unavailable. For tests and benchmarks; the best level is chosen on first use otherwise.
bool use_packed_level(PackedLevel level);
// Returns the packed entries to the best level this processor has.
void use_best_packed_level();
// Name of the level the packed entries run now, "plain" when no packed level is available.
const char* packed_level_in_use();

}  // namespace pscreen
