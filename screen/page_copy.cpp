// Page copies. The text grid goes along with the pixels, so that the cells read back from the
// destination describe what it shows.
#include "screen/page_copy.h"

#include <cstring>

#include "screen/error_text.h"
#include "screen/presentation.h"
#include "screen/screen.h"
#include "screen/page_fill.h"

namespace pscreen {

int32_t copy_page(int32_t from, int32_t to) {
    GraphicsContext* ctx = current_context;
    if (!ctx) return set_error_text(1, "no screen is open");
    const int32_t n = ctx->page_count;
    if (from < 0 || from >= n || to < 0 || to >= n)
        return set_error_text(1, "page %d cannot be copied to page %d: the screen has pages 0 to %d", from, to, n - 1);
    if (from == to) return 0;
    PresentationLock lock;
    mem_copy(ctx->pages[to], ctx->pages[from], static_cast<size_t>(ctx->height) * static_cast<size_t>(ctx->pitch));
    if (ctx->text_cells) {
        const size_t cells = static_cast<size_t>(ctx->text_grid_cols) * static_cast<size_t>(ctx->text_rows);
        std::memcpy(ctx->text_cells[to], ctx->text_cells[from], cells * sizeof(TextCell));
        ctx->text_blank[to] = ctx->text_blank[from];
    }
    page_copied(ctx, from, to);
    if (ctx->pages[to] == ctx->visible_page) mark_page_rows_dirty(0, ctx->height - 1);
    return 0;
}

}  // namespace pscreen
