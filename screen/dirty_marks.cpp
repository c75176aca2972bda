// The dirty marks: set by the program's writers, found and cleared by the presenting side.
#include <algorithm>

#include "screen/graphics_context.h"
#include "screen/presentation.h"

namespace pscreen {

namespace {
// Keeps one byte per display line, set to 1 where the line changed. Page rows are scaled to
// display lines, clipped to the display and marked; the presenting side reads back one span
// covering the marks, then zeroes them all. Everything except the span search works on
// current_context and does nothing without one.
int32_t display_lines(const GraphicsContext* ctx) { return ctx->height * ctx->line_multiplier; }
}  // namespace

void mark_dirty(int32_t first_line, int32_t last_line) {
    GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->dirty) return;
    // A range wholly off the display comes out reversed here and is dropped below.
    first_line = std::max(first_line, 0);
    last_line = std::min(last_line, display_lines(ctx) - 1);
    if (first_line > last_line) return;
    mem_fill(ctx->dirty + first_line, 1, static_cast<size_t>(last_line - first_line) + 1);
}

void mark_all_dirty() {
    GraphicsContext* ctx = current_context;
    if (!ctx) return;
    mark_dirty(0, display_lines(ctx) - 1);
}

void mark_page_rows_dirty(int32_t first_row, int32_t last_row) {
    GraphicsContext* ctx = current_context;
    if (!ctx) return;
    // A page row is shown on line_multiplier display lines; mark all of them.
    const int64_t m = ctx->line_multiplier > 0 ? ctx->line_multiplier : 1;
    // In 64 bits a huge row number cannot overflow when multiplied.
    const int64_t first = std::max<int64_t>(first_row, 0) * m;
    const int64_t last = std::min<int64_t>(last_row, ctx->height - 1) * m + m - 1;
    if (first > last) return;
    mark_dirty(static_cast<int32_t>(first), static_cast<int32_t>(last));
}

// Unmarked lines in between are included: marks on 3 and 90 give {3, 90}; {-1, -1} means none.
LineSpan marked_span(const uint8_t* dirty, int32_t lines) {
    LineSpan span{-1, -1};
    if (!dirty || lines <= 0) return span;
    int32_t first = 0;
    while (first < lines && dirty[first] == 0) ++first;
    if (first == lines) return span;
    // Needs no lower bound, since the marked line first stops the scan.
    int32_t last = lines - 1;
    while (dirty[last] == 0) --last;
    return LineSpan{first, last};
}

LineSpan marked_display_span() {
    const GraphicsContext* ctx = current_context;
    if (!ctx) return LineSpan{-1, -1};
    return marked_span(ctx->dirty, display_lines(ctx));
}

void clear_dirty_marks() {
    GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->dirty) return;
    mem_fill(ctx->dirty, 0, static_cast<size_t>(display_lines(ctx)));
}

}  // namespace pscreen
