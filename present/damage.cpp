// The kept copy of what was last presented and the comparison that turns marks into damage.
#include "present/damage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "present/line_compare.h"
#include "screen/frame_stats.h"
#include "screen/graphics_context.h"
#include "screen/page_fill.h"
#include "screen/presentation.h"

namespace pscreen {

namespace {

// What the window shows, as page rows of the screen's pixels and the palette they were shown in.
struct PresentedCopy {
    int32_t width = 0;
    int32_t rows = 0;
    int32_t multiplier = 0;
    int32_t bytes = 0;            // per pixel
    std::vector<uint8_t> pixels;  // rows x width x bytes
    std::vector<uint8_t> known;   // per row: the copy holds what the window shows
    // Per known row: it holds only filled_value (taken from a page row that did), so a page row
    // holding only the same value is equal without a look.
    std::vector<uint8_t> filled;
    std::vector<uint32_t> filled_value;
    uint32_t palette[256] = {};
};

PresentedCopy presented;

// Frames that change nearly everything (a plasma, a video) gain nothing from the compare, which
// reads the page and the copy and writes the copy for each of them. After FULL_CHANGE_PRESENTS
// presents in a row that found at least 7/8 of the rows they compared changed, marked rows are
// converted whole without it (the copy forgets them), except two presents in every
// FULL_CHANGE_RECHECK, which learn the copy again and measure.
constexpr int32_t FULL_CHANGE_PRESENTS = 3;
constexpr int32_t FULL_CHANGE_RECHECK = 16;

struct ChangeRate {
    int32_t mostly_changed = 0;  // presents in a row that changed at least 7/8 of the rows compared
    int32_t skipped = 0;         // presents without the compare since the last measure
    bool skip = false;           // the present under way skips the compare
    int32_t compared = 0;        // in the present under way: rows the copy knew, and those changed
    int32_t changed = 0;
};

ChangeRate rate;

void begin_present() {
    rate.skip = rate.mostly_changed >= FULL_CHANGE_PRESENTS && rate.skipped < FULL_CHANGE_RECHECK - 2;
    if (rate.skip) ++rate.skipped;
    rate.compared = rate.changed = 0;
}

void end_present() {
    // A present that only learned the copy (it knew no row) measures nothing.
    if (rate.skip || rate.compared == 0) return;
    rate.mostly_changed = rate.changed * 8 >= rate.compared * 7 ? rate.mostly_changed + 1 : 0;
    rate.skipped = 0;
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
        presented.filled.assign(static_cast<size_t>(ctx.height), 0);
        presented.filled_value.assign(static_cast<size_t>(ctx.height), 0);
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

// Whether the screen can be compared with the copy.
bool comparable(const GraphicsContext* ctx) {
    return ctx && ctx->visible_page && ctx->dirty && ctx->palette && ctx->width > 0 && ctx->height > 0 &&
           ctx->line_multiplier > 0 && ctx->pitch > 0;
}

// What the screen knows of the visible page's rows without reading them (screen/page_fill.h).
struct VisibleFill {
    const uint8_t* written = nullptr;  // null: nothing known
    uint32_t value = 0;

    bool holds(int32_t row) const { return written && !written[row]; }
};

VisibleFill visible_fill(const GraphicsContext* ctx) {
    VisibleFill fill;
    fill.written = rows_holding_fill(ctx, ctx->visible_page, &fill.value);
    return fill;
}

// Compares page row row (its pixels at page) with the copy: the columns that changed, the copy
// updated over them and the row's display lines added to damage; none when the row is equal.
ColumnSpan take_row(Damage& damage, int32_t row, const uint8_t* page, const VisibleFill& fill) {
    const size_t row_bytes = static_cast<size_t>(presented.width) * presented.bytes;
    const int32_t m = presented.multiplier;
    if (rate.skip) {
        presented.known[row] = 0;
        add_lines(damage, row * m, row * m + m, 0, presented.width);
        return {0, presented.width};
    }
    if (presented.known[row]) ++rate.compared;
    uint8_t* kept = presented.pixels.data() + row * row_bytes;
    const bool page_filled = fill.holds(row);
    // Both hold only the same value: equal without reading either.
    if (presented.known[row] && page_filled && presented.filled[row] && presented.filled_value[row] == fill.value)
        return {0, 0};
    // From here on the copy's row equals the page's, so it holds what the page's holds.
    presented.filled[row] = page_filled;
    presented.filled_value[row] = fill.value;
    size_t first = 0, end = row_bytes;
    if (presented.known[row]) {
        const ByteSpan span = differing_span(page, kept, row_bytes);
        if (span.first == span.end) return {0, 0};
        first = span.first;
        end = span.end;
    }
    if (presented.known[row]) ++rate.changed;
    std::memcpy(kept + first, page + first, end - first);
    presented.known[row] = 1;
    const auto bytes = static_cast<size_t>(presented.bytes);
    const ColumnSpan columns{static_cast<int32_t>(first / bytes), static_cast<int32_t>((end + bytes - 1) / bytes)};
    add_lines(damage, row * m, row * m + m, columns.first, columns.end);
    return columns;
}

// The span finder of the one-pass present.
struct OnePass {
    Damage damage{};
    VisibleFill fill;
    bool visited = false;
};
ColumnSpan find_changed_columns(void* state, int32_t row, const uint8_t* page) {
    auto& pass = *static_cast<OnePass*>(state);
    pass.visited = true;
    return take_row(pass.damage, row, page, pass.fill);
}

}  // namespace

namespace {

// Every marked row against the copy, as damage_take does (without its frame and rate keeping).
Damage take_marked_rows(GraphicsContext* ctx) {
    Damage damage{};
    const VisibleFill fill = visible_fill(ctx);
    const int32_t m = ctx->line_multiplier;
    for (int32_t row = 0; row < presented.rows; ++row) {
        uint8_t* marks = ctx->dirty + static_cast<ptrdiff_t>(row) * m;
        if (std::all_of(marks, marks + m, [](uint8_t v) { return v == 0; })) continue;
        const ColumnSpan span =
            take_row(damage, row, ctx->visible_page + static_cast<ptrdiff_t>(row) * ctx->pitch, fill);
        std::memset(marks, span.first < span.end ? 1 : 0, static_cast<size_t>(m));
    }
    return damage;
}

}  // namespace

Damage damage_take() {
    GraphicsContext* ctx = current_context;
    if (!comparable(ctx)) return Damage{};
    frame_taken();
    fit_copy(*ctx);
    begin_present();
    const Damage damage = take_marked_rows(ctx);
    end_present();
    return damage;
}

void damage_forget() {
    std::fill(presented.known.begin(), presented.known.end(), uint8_t{0});
    rate = ChangeRate{};  // a new window: measured afresh
}

void damage_repaint_all() {
    damage_forget();
    mark_all_dirty();
}

void damage_release() {
    presented = PresentedCopy{};
    rate = ChangeRate{};
}

void damage_convert(const Damage& damage, Converter converter, int32_t display_bytes, uint8_t* destination,
                    int32_t destination_pitch) {
    for (int32_t i = 0; i < damage.count; ++i)
        convert_rect(converter, display_bytes, destination, destination_pitch, damage.rects[i]);
}

Damage present_changes(Converter converter, int32_t display_bytes, uint8_t* destination, int32_t destination_pitch) {
    GraphicsContext* ctx = current_context;
    if (!comparable(ctx)) return Damage{};
    frame_taken();
    fit_copy(*ctx);
    begin_present();
    OnePass pass;
    pass.fill = visible_fill(ctx);
    convert_changed_spans(converter, display_bytes, destination, destination_pitch, find_changed_columns, &pass);
    if (!pass.visited) {
        // Nothing marked, or nothing the converter could walk: the copy still learns the page.
        pass.damage = take_marked_rows(ctx);
        damage_convert(pass.damage, converter, display_bytes, destination, destination_pitch);
    }
    end_present();
    clear_dirty_marks();
    return pass.damage;
}

}  // namespace pscreen
