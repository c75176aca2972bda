// Opening and closing the one graphics screen; everything a screen needs is allocated here.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "screen/frame_stats.h"
#include "screen/retrace.h"
#include "screen/builtin_data.h"
#include "screen/driver_choice.h"
#include "screen/error_text.h"
#include "screen/key_events.h"
#include "screen/operation_switch.h"
#include "screen/pixel_routines.h"
#include "screen/presentation.h"
#include "screen/screen.h"
#include "screen/screen_internal.h"
#include "screen/screen_thread.h"
#include "screen/ticks.h"
#include "sound/sound_system.h"

using namespace pscreen;

namespace pscreen {

GraphicsContext* current_context = nullptr;
uint8_t* conversion_table = nullptr;

namespace {

constexpr size_t CONVERSION_TABLE_BYTES = 2048;
// The memory of one screen is capped so that absurd sizes or page counts fail at once instead of
// grinding through allocations; byte offsets within a page must also fit int32.
constexpr uint64_t MAX_PAGE_BYTES = 0x7FFFFFFFull;
constexpr uint64_t MAX_SCREEN_BYTES = 1ull << 32;

// Whether a screen of this row, depth and page count stays within the caps. Besides the pages it
// counts the per-line tables and the text grids, which dominate for very narrow screens.
bool screen_fits(const ScreenMode& row, int32_t depth, int32_t pages) {
    const uint64_t page_bytes =
        static_cast<uint64_t>(row.width) * static_cast<uint64_t>((depth + 7) / 8) * static_cast<uint64_t>(row.height);
    if (page_bytes > MAX_PAGE_BYTES) return false;
    const uint64_t n = static_cast<uint64_t>(pages);
    const uint64_t lines = static_cast<uint64_t>(row.height);
    const uint64_t tables = lines * sizeof(uint8_t*) + lines * static_cast<uint64_t>(row.line_multiplier);
    const uint64_t cells =
        static_cast<uint64_t>(row.text_cols) * static_cast<uint64_t>(row.text_rows) * sizeof(TextCell) * n;
    return page_bytes * n + tables + cells <= MAX_SCREEN_BYTES;
}

bool exit_handler_registered = false;

template <typename T>
T* zeroed(size_t count) {
    return static_cast<T*>(std::calloc(count ? count : 1, sizeof(T)));
}

// A lock the program still holds would keep the back end's thread from ending, and another
// thread's key read waiting for it from letting the close go on.
void release_program_lock(GraphicsContext* ctx) {
    if (ctx->driver && ctx->has(ctx_flag::screen_locked)) {
        ctx->driver->unlock();
        ctx->clear(ctx_flag::screen_locked | ctx_flag::auto_locked);
    }
}

void destroy_context(GraphicsContext* ctx) {
    release_program_lock(ctx);
    if (ctx->driver && ctx->driver->stop) ctx->driver->stop();
    // The window is gone: the keys held in it come up, for a program that reads on after the
    // close. No lock: the back end's thread has ended and no other thread may read during a close.
    key_events_release_all(ticks_ms());
    if (ctx->text_cells) {
        for (int32_t i = 0; i < ctx->page_count; ++i) std::free(ctx->text_cells[i]);
        std::free(ctx->text_cells);
    }
    if (ctx->pages) {
        for (int32_t i = 0; i < ctx->page_count; ++i) std::free(ctx->pages[i]);
        std::free(ctx->pages);
    }
    std::free(ctx->page_rows);
    std::free(ctx->palette);
    std::free(ctx->mode_colors);
    std::free(ctx->color_assoc);
    std::free(ctx->dirty);
    std::free(ctx->key_down);
    std::free(ctx->text_blank);
    if (ctx->page_fill) {
        for (int32_t i = 0; i < ctx->page_count; ++i) std::free(ctx->page_fill[i].written);
        std::free(ctx->page_fill);
    }
    delete ctx;
}

// Allocates every buffer of the screen; false when memory cannot be had.
bool allocate_buffers(GraphicsContext* ctx, int32_t pages) {
    const size_t page_bytes = static_cast<size_t>(ctx->height) * static_cast<size_t>(ctx->pitch);
    ctx->pages = zeroed<uint8_t*>(static_cast<size_t>(pages));
    if (!ctx->pages) return false;
    for (int32_t i = 0; i < pages; ++i) {
        ctx->pages[i] = zeroed<uint8_t>(page_bytes);
        if (!ctx->pages[i]) {
            ctx->page_count = i;
            return false;
        }
    }
    ctx->page_count = pages;
    ctx->visible_page = ctx->pages[0];
    ctx->page_rows = ctx->line_starts = zeroed<uint8_t*>(static_cast<size_t>(ctx->height));
    ctx->dirty = zeroed<uint8_t>(static_cast<size_t>(ctx->height) * ctx->line_multiplier);
    ctx->palette = zeroed<uint32_t>(256);
    ctx->mode_colors = zeroed<uint32_t>(256);
    ctx->color_assoc = zeroed<uint8_t>(16);
    ctx->key_down = zeroed<uint8_t>(128);
    conversion_table = zeroed<uint8_t>(CONVERSION_TABLE_BYTES);
    ctx->text_cells = zeroed<TextCell*>(static_cast<size_t>(pages));
    ctx->text_blank = zeroed<GraphicsContext::TextGridBlank>(static_cast<size_t>(pages));
    if (!ctx->line_starts || !ctx->dirty || !ctx->palette || !ctx->mode_colors || !ctx->color_assoc || !ctx->key_down ||
        !conversion_table || !ctx->text_cells || !ctx->text_blank)
        return false;
    ctx->text_grid_cols = ctx->text_cols;
    const size_t cells = static_cast<size_t>(ctx->text_cols) * static_cast<size_t>(ctx->text_rows);
    for (int32_t i = 0; i < pages; ++i) {
        ctx->text_cells[i] = zeroed<TextCell>(cells);
        if (!ctx->text_cells[i]) return false;
    }
    // Zero-filled pages: each holds the fill 0 in every row.
    ctx->page_fill = zeroed<GraphicsContext::PageFill>(static_cast<size_t>(pages));
    if (!ctx->page_fill) return false;
    for (int32_t i = 0; i < pages; ++i) {
        ctx->page_fill[i] = {true, 0, zeroed<uint8_t>(static_cast<size_t>(ctx->height))};
        if (!ctx->page_fill[i].written) return false;
    }
    point_line_starts_at(ctx, 0);
    return true;
}

// The depth a screen gets: the row's, or an accepted request above mode 13, raised for OpenGL,
// then 15 and 24 folded into 16 and 32.
int32_t normalised_depth(int32_t mode_number, int32_t row_depth, int32_t requested, int32_t flags) {
    int32_t d = row_depth;
    const bool accepted = requested == 8 || requested == 15 || requested == 16 || requested == 24 || requested == 32;
    if ((mode_number > 13 || mode_number < 0) && accepted) d = requested;
    if (open_asks(flags, SCREEN_OPENGL) && d < 16) d = 16;
    if (d == 24) d = 32;
    if (d == 15) d = 16;
    return d;
}

// A zero-filled record for a screen of this row at depth d, its geometry filled in; null when
// memory cannot be had.
GraphicsContext* new_context(int32_t mode_number, const ScreenMode& row, int32_t d) {
    auto* ctx = new (std::nothrow) GraphicsContext{};
    if (!ctx) return nullptr;
    ctx->mode = mode_number;
    ctx->width = row.width;
    ctx->height = row.height;
    ctx->mode_palette = row.palette;
    ctx->line_multiplier = row.line_multiplier;
    ctx->font = row.font;
    ctx->depth = d;
    ctx->color_mask = d == 32 ? 0xFFFFFFFFu : d == 16 ? 0xFFFFu : (1u << d) - 1;
    ctx->bytes_per_pixel = (d + 7) / 8;
    ctx->text_cols = row.text_cols;
    ctx->text_rows = row.text_rows;
    ctx->pitch = ctx->target_pitch = row.width * ctx->bytes_per_pixel;
    ctx->target_width = row.width;
    ctx->target_height = row.height;
    ctx->line_width = 1;
    return ctx;
}

// Opens the graphics screen of a row at depth d once the old one is gone; 0 or 1 as screen_open.
int32_t open_graphics(int32_t mode_number, const ScreenMode& row, int32_t d, int32_t pages, int32_t flags,
                      int32_t refresh) {
    GraphicsContext* ctx = new_context(mode_number, row, d);
    if (!ctx) {
        switch_to_console();
        return set_error_text(1, "out of memory for the screen record");
    }
    // Made current before allocation so that a failure is undone by the ordinary close.
    claim_screen_thread();
    current_context = ctx;
    switch_to_graphics();
    if (!allocate_buffers(ctx, pages)) {
        screen_close();
        return set_error_text(1, "out of memory for the pages and tables of a %dx%d screen", row.width, row.height);
    }
    ctx->px = ctx->draw = pixel_routines_for_depth(d);
    if (choose_memory_routines()) ctx->set(ctx_flag::mmx_present);
    frame_counts_reset();  // before the back end's thread starts presenting
    retrace_watch_reset();
    if (choose_driver(flags, refresh) != 0) {
        screen_close();
        return set_error_text(1, "%s", driver_failure_text());
    }
    palette_reset();
    ctx->fg_color = (d >= 5 && d <= 8) ? 15u : ctx->color_mask;
    ctx->view_x = ctx->view_y = 0;
    ctx->view_width = ctx->width;
    ctx->view_height = ctx->height;
    ctx->line_capacity = ctx->height;
    blank_text_grid(ctx, ctx->work_page, 0, ctx->text_rows - 1);
    catch_crash_signals();
    if (!exit_handler_registered) {
        exit_handler_registered = true;
        std::atexit(exit_close);
    }
    // Said here, not left to the text view's reset, which a quiet open skips.
    return set_error(0);
}

// Opens a screen from a mode row; mode_number is -1 for a screen opened by size, 0 closes.
int32_t open_row(int32_t mode_number, const ScreenMode& row, int32_t depth, int32_t pages, int32_t flags,
                 int32_t refresh) {
    if (pages < 1) pages = 1;
    const int32_t d = mode_number == 0 ? 0 : normalised_depth(mode_number, row.depth, depth, flags);
    // Checked before the old screen goes, so a screen too large to hold changes nothing.
    if (mode_number != 0 && !screen_fits(row, d, pages))
        return set_error_text(1, "a %dx%d screen of depth %d with %d page%s needs more memory than a screen may use",
                              row.width, row.height, d, pages, pages == 1 ? "" : "s");
    if (current_context) release_program_lock(current_context);
    const ScreenRecordChange change;
    if (current_context) {
        // Cleared only after destroy_context has stopped the back end: its thread reads the
        // pointer until it ends.
        destroy_context(current_context);
        current_context = nullptr;
        release_screen_thread();
    }
    std::free(conversion_table);
    conversion_table = nullptr;
    if (mode_number == 0) {
        switch_to_console();
    } else if (const int32_t failed = open_graphics(mode_number, row, d, pages, flags, refresh)) {
        return failed;
    } else {
        // Sound opens with the screen, on a thread of its own: its device never delays or fails this.
        sound_begin();
    }
    if (flags != SCREEN_QUIET) set_text_view(0, 0, current_context != nullptr);
    text_output.output_column = 0;
    return 0;
}

}  // namespace

}  // namespace pscreen

int32_t screen_open(int32_t mode, int32_t depth, int32_t pages, int32_t flags, int32_t refresh) {
    if (refused_off_screen_thread("screen_open")) return 1;
    if (mode < 0 || mode >= SCREEN_MODE_COUNT || SCREEN_MODES[mode].width < 0)
        return set_error_text(1, "mode %d is not a screen mode (0 closes; 1, 2 and 7 to 21 open)", mode);
    return open_row(mode, SCREEN_MODES[mode], depth, pages, flags, refresh);
}

int32_t screen_open_size(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t flags, int32_t refresh) {
    if (refused_off_screen_thread("screen_open_size")) return 1;
    if (width < 1 || height < 1) return set_error_text(1, "screen size %dx%d is below 1x1", width, height);
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
        return set_error_text(1, "depth %d is not 8, 15, 16, 24 or 32", depth);
    const ScreenMode row{width, height, depth, 1, &PALETTE_256, &FONT_8X8, width / 8, height / 8};
    return open_row(-1, row, depth, pages, flags, refresh);
}

void screen_close() {
    if (refused_off_screen_thread("screen_close") || !current_context) return;
    screen_open(0, 0, 0, SCREEN_QUIET, 0);
}

namespace pscreen {

// From another thread (program_end there) the screen is left as it is: its own thread may still
// be drawing on it, and the process ends in any case.
void exit_close() { screen_close(); }

}  // namespace pscreen
