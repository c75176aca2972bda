// Text on a graphics screen: glyphs of the mode's font drawn into the work page at the text
// cursor, the cell grid kept alongside, wrapping at the line end and scrolling of the text view.
#include <algorithm>
#include <cstring>

#include "screen/cp437.h"
#include "screen/draw_target.h"
#include "screen/graphics_operations.h"
#include "screen/presentation.h"
#include "screen/screen.h"
#include "screen/screen_internal.h"
#include "screen/text_output.h"
#include "screen/page_fill.h"

namespace pscreen {

namespace {

constexpr int32_t TAB_STOP = 8;
constexpr uint8_t BELL = 7;

// Glyph pixels per font pixel across: 2 when the text width halves the mode's columns.
int32_t cell_scale(const GraphicsContext* ctx) {
    const int32_t natural = ctx->font ? ctx->font->cell_width : 8;
    if (ctx->text_cols <= 0 || natural <= 0) return 1;
    return std::max(1, ctx->width / (ctx->text_cols * natural));
}

bool text_usable(const GraphicsContext* ctx) {
    return ctx->font && ctx->text_cols > 0 && ctx->text_rows > 0 && ctx->text_cells;
}

// The rows text scrolls within, 0-based; an unset or stale view means all rows.
void view_rows(const GraphicsContext* ctx, int32_t& top, int32_t& bottom) {
    const int32_t last = ctx->text_rows - 1;
    top = text_output.text_view_top < 0 ? 0 : std::min(text_output.text_view_top, last);
    bottom = text_output.text_view_bottom < 0 ? last : std::min(text_output.text_view_bottom, last);
    if (top > bottom) {
        top = 0;
        bottom = last;
    }
}

// The mode's own columns always come back; any other count must fill the width with cells of one
// or two font pixels across (8 or 16 pixels), within the columns the grids were made for.
bool text_width_allowed(const GraphicsContext* ctx, int32_t columns) {
    if (columns == ctx->text_grid_cols) return true;
    if (columns > ctx->text_grid_cols) return false;
    for (const int32_t scale : {1, 2})
        if (static_cast<int64_t>(columns) * ctx->font->cell_width * scale == ctx->width) return true;
    return false;
}

void draw_cell(GraphicsContext* ctx, int32_t row, int32_t col, uint8_t ch) {
    const ModeFont* font = ctx->font;
    const int32_t scale = cell_scale(ctx);
    const int32_t cell_w = font->cell_width * scale, cell_h = font->cell_height;
    const int32_t x0 = col * cell_w, y0 = row * cell_h;
    const uint8_t* glyph = font->glyphs + static_cast<size_t>(ch) * static_cast<size_t>(cell_h);
    const int32_t y_end = std::min(y0 + cell_h, ctx->height);
    const int32_t x_end = std::min(x0 + cell_w, ctx->width);
    for (int32_t y = y0; y < y_end; ++y) {
        const uint32_t bits = glyph[y - y0];
        for (int32_t x = x0; x < x_end; ++x) {
            const bool on = ((bits << ((x - x0) / scale)) & 0x80) != 0;
            ctx->px.put_pixel(ctx, x, y, on ? ctx->fg_color : ctx->bg_color);
        }
    }
    text_cells_written(ctx->work_page);
    ctx->text_cells[ctx->work_page][static_cast<size_t>(row) * ctx->text_cols + col] =
        TextCell{ch, ctx->fg_color, ctx->bg_color};
    if (y_end > y0) target_rows_written(ctx, y0, y_end - 1);
}

// Moves text rows top+1..bottom up by one and blanks row bottom in the current colours.
void scroll_view(GraphicsContext* ctx, int32_t top, int32_t bottom) {
    const int32_t h = ctx->font->cell_height;
    const int32_t y_first = std::min(top * h, ctx->height);
    const int32_t y_end = std::min((bottom + 1) * h, ctx->height);
    const size_t row_bytes = static_cast<size_t>(ctx->width) * ctx->bytes_per_pixel;
    for (int32_t y = y_first; y + h < y_end; ++y) mem_copy(ctx->line_starts[y], ctx->line_starts[y + h], row_bytes);
    for (int32_t y = std::max(y_end - h, y_first); y < y_end; ++y)
        ctx->px.fill_span(ctx->line_starts[y], ctx->bg_color, static_cast<size_t>(ctx->width));
    const size_t cols = static_cast<size_t>(ctx->text_cols);
    TextCell* grid = ctx->text_cells[ctx->work_page];
    std::memmove(grid + top * cols, grid + (top + 1) * cols,
                 static_cast<size_t>(bottom - top) * cols * sizeof(TextCell));
    for (size_t c = 0; c < cols; ++c) grid[bottom * cols + c] = TextCell{32, ctx->fg_color, ctx->bg_color};
    text_cells_written(ctx->work_page);
    if (y_end > y_first) target_rows_written(ctx, y_first, y_end - 1);
}

// The view's last row scrolls the view. Outside the view the screen acts as a console without
// one: the last screen row scrolls the whole screen, so no line is written over.
void new_line(GraphicsContext* ctx) {
    ctx->clear(ctx_flag::text_wrap_pending);
    ctx->cursor_col = 0;
    int32_t top, bottom;
    view_rows(ctx, top, bottom);
    if (ctx->cursor_row == bottom) scroll_view(ctx, top, bottom);
    else if (ctx->cursor_row < ctx->text_rows - 1) ++ctx->cursor_row;
    else scroll_view(ctx, 0, ctx->text_rows - 1);
}

// Brings a cursor left outside the grid (a locate beyond it, a narrower text width) back inside;
// false when the screen has no text cells at all.
bool keep_cursor_inside(GraphicsContext* ctx) {
    if (!text_usable(ctx)) return false;
    ctx->cursor_row = std::clamp(ctx->cursor_row, 0, ctx->text_rows - 1);
    ctx->cursor_col = std::clamp(ctx->cursor_col, 0, ctx->text_cols - 1);
    return true;
}

template <typename Char, typename Put>
void write_all(const Char* text, size_t n, Put put) {
    GraphicsContext* ctx = current_context;
    if (!ctx || !text || !text_usable(ctx)) return;
    OnWorkPage page(ctx);
    PresentationLock lock;
    for (size_t i = 0; i < n; ++i) put(ctx, text[i]);
    text_output.output_column = ctx->cursor_col;
}

}  // namespace

void text_put_char(GraphicsContext* ctx, uint8_t ch) {
    if (!keep_cursor_inside(ctx)) return;
    switch (ch) {
        case '\r':
            ctx->clear(ctx_flag::text_wrap_pending);
            ctx->cursor_col = 0;
            return;
        case '\n': new_line(ctx); return;
        case '\b':
            ctx->clear(ctx_flag::text_wrap_pending);
            if (ctx->cursor_col > 0) --ctx->cursor_col;
            return;
        case '\t':
            // After a character in the last column the tab starts from the next line, so it
            // never moves back over that character.
            if (ctx->has(ctx_flag::text_wrap_pending)) new_line(ctx);
            ctx->cursor_col = std::min((ctx->cursor_col / TAB_STOP + 1) * TAB_STOP, ctx->text_cols - 1);
            return;
        case BELL: return;  // no sound device: the bell is silent
        default: text_put_glyph(ctx, ch); return;
    }
}

void text_put_glyph(GraphicsContext* ctx, uint8_t ch) {
    if (!keep_cursor_inside(ctx)) return;
    // A character written in the last column leaves the cursor there; the next one starts a line.
    if (ctx->has(ctx_flag::text_wrap_pending)) new_line(ctx);
    draw_cell(ctx, ctx->cursor_row, ctx->cursor_col, ch);
    if (ctx->cursor_col == ctx->text_cols - 1) ctx->set(ctx_flag::text_wrap_pending);
    else ++ctx->cursor_col;
}

void text_erase_back(GraphicsContext* ctx) {
    if (!keep_cursor_inside(ctx)) return;
    if (ctx->has(ctx_flag::text_wrap_pending)) {
        ctx->clear(ctx_flag::text_wrap_pending);
    } else if (ctx->cursor_col > 0) {
        --ctx->cursor_col;
    } else if (ctx->cursor_row > 0) {
        --ctx->cursor_row;
        ctx->cursor_col = ctx->text_cols - 1;
    } else {
        return;
    }
    draw_cell(ctx, ctx->cursor_row, ctx->cursor_col, ' ');
}

void graphics_put_glyph(uint8_t code) {
    write_all(&code, 1, [](GraphicsContext* ctx, uint8_t c) { text_put_glyph(ctx, c); });
}

void graphics_write_text(const char* text, size_t n) {
    write_all(text, n, [](GraphicsContext* ctx, char c) { text_put_char(ctx, static_cast<uint8_t>(c)); });
}

void graphics_write_wide_text(const char16_t* text, size_t n) {
    // The control characters act; the PC's symbols for them draw. A surrogate pair is one character.
    const std::u32string chars = decode_utf16(text, n);
    write_all(chars.data(), chars.size(), [](GraphicsContext* ctx, char32_t c) {
        if (c < 32) text_put_char(ctx, static_cast<uint8_t>(c));
        else text_put_glyph(ctx, unicode_to_cp437_glyph(c));
    });
}

void graphics_locate(int32_t row, int32_t column) {
    GraphicsContext* ctx = current_context;
    if (!ctx) return;
    // The cursor stays on the grid, where text written next really goes.
    if (row >= 1) ctx->cursor_row = std::min(row - 1, std::max(ctx->text_rows - 1, 0));
    if (column >= 1) ctx->cursor_col = std::min(column - 1, std::max(ctx->text_cols - 1, 0));
    ctx->clear(ctx_flag::text_wrap_pending);
    text_output.output_column = ctx->cursor_col;
    set_error(0);
}

void graphics_set_text_width(int32_t columns) {
    GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->font || !ctx->text_cells || columns <= 0) return;
    if (!text_width_allowed(ctx, columns)) return;
    if (columns == ctx->text_cols) return;
    ctx->text_cols = columns;
    // The old cells no longer fit the new columns: start from a clear screen, as a mode change does.
    for (int32_t p = 0; p < ctx->page_count; ++p) {
        std::memset(static_cast<void*>(ctx->text_cells[p]), 0,
                    static_cast<size_t>(ctx->text_grid_cols) * ctx->text_rows * sizeof(TextCell));
        ctx->text_blank[p].valid = false;
    }
    screen_clear(0);
}

int32_t graphics_cursor_col() { return current_context ? current_context->cursor_col + 1 : 0; }
int32_t graphics_cursor_row() { return current_context ? current_context->cursor_row + 1 : 0; }
int32_t graphics_cursor_pos() {
    const GraphicsContext* ctx = current_context;
    return ctx ? (ctx->cursor_row + 1) << 16 | (ctx->cursor_col + 1) : 0;
}

void graphics_text_size(int32_t* cols, int32_t* rows) {
    *cols = current_context ? current_context->text_cols : 0;
    *rows = current_context ? current_context->text_rows : 0;
}

void graphics_text_view_changed() {}

int32_t graphics_read_cell(int32_t row, int32_t col, uint32_t* fg, uint32_t* bg) {
    const GraphicsContext* ctx = current_context;
    *fg = *bg = 0;
    if (!ctx || !ctx->text_cells || row < 1 || col < 1 || row > ctx->text_rows || col > ctx->text_cols) return -1;
    const TextCell& c = ctx->text_cells[ctx->work_page][static_cast<size_t>(row - 1) * ctx->text_cols + col - 1];
    *fg = c.fg;
    *bg = c.bg;
    return static_cast<int32_t>(c.ch);
}

}  // namespace pscreen
