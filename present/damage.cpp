// The kept copy of what was last presented and the comparison that turns marks into damage.
#include "present/damage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "screen/graphics_context.h"
#include "screen/presentation.h"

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

uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// First byte where a and b differ among n, which must differ somewhere; 32 bytes per step.
size_t first_difference(const uint8_t* a, const uint8_t* b, size_t n) {
    size_t i = 0;
    for (; i + 32 <= n; i += 32)
        if ((load64(a + i) ^ load64(b + i)) | (load64(a + i + 8) ^ load64(b + i + 8)) |
            (load64(a + i + 16) ^ load64(b + i + 16)) | (load64(a + i + 24) ^ load64(b + i + 24)))
            break;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// One past the last byte where a and b differ among n; at least from, which must differ.
size_t end_of_difference(const uint8_t* a, const uint8_t* b, size_t n, size_t from) {
    size_t end = n;
    for (; end >= from + 32; end -= 32) {
        const size_t i = end - 32;
        if ((load64(a + i) ^ load64(b + i)) | (load64(a + i + 8) ^ load64(b + i + 8)) |
            (load64(a + i + 16) ^ load64(b + i + 16)) | (load64(a + i + 24) ^ load64(b + i + 24)))
            break;
    }
    while (end > from + 1 && a[end - 1] == b[end - 1]) --end;
    return end;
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
            // Most marked rows of a real page are unchanged; the library's comparison settles
            // those fastest.
            if (std::memcmp(page, kept, row_bytes) == 0) {
                std::memset(marks, 0, static_cast<size_t>(m));
                continue;
            }
            first = first_difference(page, kept, row_bytes);
            end = end_of_difference(page, kept, row_bytes, first);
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
