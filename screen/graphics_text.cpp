// The graphics versions of the text, pointer and port operations. Text goes into the work page's
// cell grid; glyphs are not rendered into pixels.
#include <algorithm>

#include "screen/graphics_operations.h"
#include "screen/key_ring.h"
#include "screen/presentation.h"
#include "screen/screen.h"
#include "screen/screen_internal.h"

namespace {

void put_text_char(GraphicsContext* ctx, uint32_t ch) {
    if (ctx->text_cols <= 0 || ctx->text_rows <= 0) return;
    if (ch == '\n') {
        ctx->cursor_col = 0;
        ctx->cursor_row = std::min(ctx->cursor_row + 1, ctx->text_rows - 1);
        return;
    }
    if (ctx->cursor_col >= ctx->text_cols) {
        ctx->cursor_col = 0;
        ctx->cursor_row = std::min(ctx->cursor_row + 1, ctx->text_rows - 1);
    }
    const int32_t row = std::clamp(ctx->cursor_row, 0, ctx->text_rows - 1);
    text_cells_written(ctx->work_page);
    ctx->text_cells[ctx->work_page][static_cast<size_t>(row) * ctx->text_cols + ctx->cursor_col] =
        TextCell{ch, ctx->fg_color, ctx->bg_color};
    ++ctx->cursor_col;
}

}  // namespace

void graphics_locate(int32_t row, int32_t column) {
    GraphicsContext* ctx = current_context;
    if (!ctx) return;
    if (row - 1 >= 0) ctx->cursor_row = row - 1;
    if (column - 1 >= 0) ctx->cursor_col = column - 1;
    ctx->clear(ctx_flag::text_wrap_pending);
    output_column = ctx->cursor_col;
    set_error(0);
}

void graphics_set_text_width(int32_t) {}
int32_t graphics_cursor_col() { return current_context ? current_context->cursor_col + 1 : 0; }
int32_t graphics_cursor_row() { return current_context ? current_context->cursor_row + 1 : 0; }
int32_t graphics_cursor_pos() {
    return current_context ? (current_context->cursor_row + 1) << 16 | (current_context->cursor_col + 1) : 0;
}
void graphics_text_size(int32_t* cols, int32_t* rows) {
    *cols = current_context ? current_context->text_cols : 0;
    *rows = current_context ? current_context->text_rows : 0;
}

void graphics_write_text(const char* text, size_t n) {
    if (!current_context) return;
    for (size_t i = 0; i < n; ++i) put_text_char(current_context, static_cast<unsigned char>(text[i]));
    output_column = current_context->cursor_col;
}
void graphics_write_wide_text(const char16_t* text, size_t n) {
    if (!current_context) return;
    for (size_t i = 0; i < n; ++i) put_text_char(current_context, text[i]);
    output_column = current_context->cursor_col;
}
int32_t graphics_read_chars(char* buffer, int32_t n) {
    int32_t got = 0;
    while (got < n) {
        std::string k = graphics_key_poll();
        if (k.empty()) break;
        buffer[got++] = k[0];
    }
    return got;
}
int32_t graphics_key_held(int32_t scan) {
    GraphicsContext* ctx = current_context;
    if (!ctx || scan < 0 || scan >= 128) return 0;
    PresentationLock lock;
    return ctx->key_down[scan] ? 1 : 0;
}
int32_t graphics_port_in(int32_t) { return 0; }
void graphics_port_out(int32_t, int32_t) {}
void graphics_text_view_changed() {}
std::string graphics_read_line(const char*) { return {}; }
std::u16string graphics_read_wide_line(const char16_t*) { return {}; }
int32_t graphics_read_cell(int32_t row, int32_t col, uint32_t* fg, uint32_t* bg) {
    GraphicsContext* ctx = current_context;
    *fg = *bg = 0;
    if (!ctx || row < 1 || col < 1 || row > ctx->text_rows || col > ctx->text_cols) return 0;
    const TextCell& c = ctx->text_cells[ctx->work_page][static_cast<size_t>(row - 1) * ctx->text_cols + col - 1];
    *fg = c.fg;
    *bg = c.bg;
    return static_cast<int32_t>(c.ch);
}
