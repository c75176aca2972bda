// The text grid of each page: blanking rows, and knowing when a grid already holds blanks.
#include <algorithm>
#include <cstring>

#include "screen/graphics_context.h"
#include "screen/screen_internal.h"

namespace pscreen {

void blank_text_grid(GraphicsContext* ctx, int32_t page, int32_t first_row, int32_t last_row) {
    first_row = std::max(first_row, 0);
    last_row = std::min(last_row, ctx->text_rows - 1);
    if (ctx->text_cols <= 0 || first_row > last_row) return;
    GraphicsContext::TextGridBlank& blank = ctx->text_blank[page];
    // The clear of every frame would otherwise rewrite the whole grid with what it already holds.
    if (blank.valid && blank.fg == ctx->fg_color && blank.bg == ctx->bg_color) return;
    const size_t cols = static_cast<size_t>(ctx->text_cols);
    TextCell* first = ctx->text_cells[page] + static_cast<size_t>(first_row) * cols;
    for (size_t c = 0; c < cols; ++c) first[c] = TextCell{32, ctx->fg_color, ctx->bg_color};
    for (int32_t r = first_row + 1; r <= last_row; ++r)
        std::memcpy(first + static_cast<size_t>(r - first_row) * cols, first, cols * sizeof(TextCell));
    if (first_row == 0 && last_row == ctx->text_rows - 1) blank = {true, ctx->fg_color, ctx->bg_color};
    else blank.valid = false;
}

void blank_text_rows(int32_t first_row, int32_t last_row) {
    GraphicsContext* ctx = current_context;
    if (!ctx) return;
    blank_text_grid(ctx, ctx->work_page, first_row, last_row);
}

void text_cells_written(int32_t page) {
    GraphicsContext* ctx = current_context;
    if (ctx && page >= 0 && page < ctx->page_count) ctx->text_blank[page].valid = false;
}

}  // namespace pscreen
