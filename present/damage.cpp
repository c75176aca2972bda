// The kept copy of what was last presented and the comparison that turns marks into damage.
#include "present/damage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "screen/graphics_context.h"
#include "screen/presentation.h"

namespace pscreen {

namespace {

// What the window shows, as page rows of the screen's pixels and the palette they were shown in.
struct PresentedCopy {
    int32_t width = 0;
    int32_t rows = 0;
    int32_t multiplier = 0;
    int32_t bytes = 0;  // per pixel
    std::vector<uint8_t> pixels;  // rows x width x bytes
    std::vector<uint8_t> known;   // per row: the copy holds what the window shows
    uint32_t palette[256] = {};
};

PresentedCopy presented;

#if defined(__SSE2__)
// Bit i set where byte i of a and b differ, for 16 bytes.
inline uint32_t difference_bits(const uint8_t* a, const uint8_t* b) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    return ~static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFF;
}
#else
inline uint32_t difference_bits(const uint8_t* a, const uint8_t* b) {
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) bits |= static_cast<uint32_t>(a[i] != b[i]) << i;
    return bits;
}
#endif

// Whether 64 bytes of a and b are equal, in one test.
inline bool equal64(const uint8_t* a, const uint8_t* b) {
    return (difference_bits(a, b) | difference_bits(a + 16, b + 16) | difference_bits(a + 32, b + 32) |
            difference_bits(a + 48, b + 48)) == 0;
}

// The bytes [first, end) of n where a and b differ, from the first differing byte to one past the
// last; first == end when they are equal. Each byte outside the differing part is read once, and
// the part between the first and last difference not at all.
struct ByteSpan {
    size_t first;
    size_t end;
};
ByteSpan differing_span(const uint8_t* a, const uint8_t* b, size_t n) {
    size_t i = 0;
    while (i + 64 <= n && equal64(a + i, b + i)) i += 64;
    for (; i + 16 <= n; i += 16)
        if (const uint32_t bits = difference_bits(a + i, b + i)) {
            i += static_cast<size_t>(__builtin_ctz(bits));
            break;
        }
    while (i < n && a[i] == b[i]) ++i;
    if (i == n) return {n, n};
    const size_t first = i;
    size_t end = n;
    while (end >= first + 64 && equal64(a + end - 64, b + end - 64)) end -= 64;
    for (; end >= first + 16; end -= 16)
        if (const uint32_t bits = difference_bits(a + end - 16, b + end - 16)) {
            end -= static_cast<size_t>(__builtin_clz(bits) - 16);
            return {first, end};
        }
    while (a[end - 1] == b[end - 1]) --end;  // stops at first at the latest
    return {first, end};
}

// Fits the copy to the screen; a new geometry or palette makes every row unknown.
void fit_copy(const GraphicsContext& ctx) {
    const int32_t bytes = std::max(ctx.bytes_per_pixel, 1);
    if (presented.width != ctx.width || presented.rows != ctx.height || presented.multiplier != ctx.line_multiplier ||
        presented.bytes != bytes) {
        presented.width = ctx.width;
        presented.rows = ctx.height;
        presented.multiplier = ctx.line_multiplier;
        presented.bytes = bytes;
        presented.pixels.assign(static_cast<size_t>(ctx.width) * bytes * ctx.height, 0);
        presented.known.assign(static_cast<size_t>(ctx.height), 0);
    }
    if (std::memcmp(presented.palette, ctx.palette, sizeof presented.palette) != 0) {
        std::memcpy(presented.palette, ctx.palette, sizeof presented.palette);
        std::fill(presented.known.begin(), presented.known.end(), uint8_t{0});
    }
}

// Gathers changed lines into bands: a line within DAMAGE_GAP_LINES of the last band joins it, any
// other starts a new one; when all are taken, the last one grows.
void add_lines(Damage& damage, int32_t top, int32_t bottom, int32_t left, int32_t right) {
    if (damage.count > 0) {
        DisplayRect& last = damage.rects[damage.count - 1];
        if (top - last.bottom <= DAMAGE_GAP_LINES || damage.count == DAMAGE_MAX_RECTS) {
            last.left = std::min(last.left, left);
            last.right = std::max(last.right, right);
            last.bottom = bottom;
            return;
        }
    }
    damage.rects[damage.count++] = DisplayRect{left, top, right, bottom};
}

}  // namespace

Damage damage_take() {
    Damage damage{};
    GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->visible_page || !ctx->dirty || !ctx->palette || ctx->width <= 0 || ctx->height <= 0 ||
        ctx->line_multiplier <= 0 || ctx->pitch <= 0)
        return damage;
    fit_copy(*ctx);
    const int32_t m = ctx->line_multiplier;
    const size_t row_bytes = static_cast<size_t>(presented.width) * presented.bytes;
    for (int32_t row = 0; row < presented.rows; ++row) {
        uint8_t* marks = ctx->dirty + static_cast<ptrdiff_t>(row) * m;
        if (std::all_of(marks, marks + m, [](uint8_t v) { return v == 0; })) continue;
        const uint8_t* page = ctx->visible_page + static_cast<ptrdiff_t>(row) * ctx->pitch;
        uint8_t* kept = presented.pixels.data() + row * row_bytes;
        size_t first = 0, end = row_bytes;
        if (presented.known[row]) {
            const ByteSpan span = differing_span(page, kept, row_bytes);
            if (span.first == span.end) {
                std::memset(marks, 0, static_cast<size_t>(m));
                continue;
            }
            first = span.first;
            end = span.end;
        }
        std::memcpy(kept + first, page + first, end - first);
        presented.known[row] = 1;
        std::memset(marks, 1, static_cast<size_t>(m));
        const auto bytes = static_cast<size_t>(presented.bytes);
        add_lines(damage, row * m, row * m + m, static_cast<int32_t>(first / bytes),
                  static_cast<int32_t>((end + bytes - 1) / bytes));
    }
    return damage;
}

void damage_forget() { std::fill(presented.known.begin(), presented.known.end(), uint8_t{0}); }

void damage_repaint_all() {
    damage_forget();
    mark_all_dirty();
}

void damage_release() { presented = PresentedCopy{}; }

void damage_convert(const Damage& damage, Converter converter, int32_t display_bytes, uint8_t* destination,
                    int32_t destination_pitch) {
    for (int32_t i = 0; i < damage.count; ++i)
        convert_rect(converter, display_bytes, destination, destination_pitch, damage.rects[i]);
}

Damage present_changes(Converter converter, int32_t display_bytes, uint8_t* destination, int32_t destination_pitch) {
    const Damage damage = damage_take();
    damage_convert(damage, converter, display_bytes, destination, destination_pitch);
    clear_dirty_marks();
    return damage;
}

}  // namespace pscreen
