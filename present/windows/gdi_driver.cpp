// "GDI": the visible page reaches the window through SetDIBitsToDevice, one span of lines per tick;
// works on any desktop, in a window only.
#include "present/windows/win_api.h"

#include <cstdlib>
#include <cstring>

#include "present/window_system.h"
#include "present/windows/drivers.h"
#include "present/windows/gdi_rules.h"
#include "present/windows/win_window.h"
#include "present/windows/window_data_gdi.h"
#include "screen/graphics_context.h"
#include "screen/presentation.h"
#include "screen/screen.h"

namespace {

// The back end's one record; a window start resets it with one assignment.
GdiWindowData gdi;

void gdi_window_stop() {
    std::free(gdi.buffer);
    std::free(gdi.bitmap);
    gdi = GdiWindowData{};
    destroy_window();
}

int32_t gdi_window_start() {
    WindowState& ws = window_state;
    gdi = GdiWindowData{};
    if (ws.flags >= 0 && (ws.flags & SCREEN_FULLSCREEN)) {
        start_failure("shows only in a window");
        return -1;
    }
    const GraphicsContext* ctx = current_context;
    if (!ctx) return -1;
    if (!create_framed_window(false)) return -1;

    const size_t size = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
    gdi.bitmap = static_cast<BITMAPINFO*>(std::calloc(1, size));
    if (!gdi.bitmap) return -1;
    BITMAPINFOHEADER& header = gdi.bitmap->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = ws.width;
    header.biHeight = -ws.height;  // rows run top-down, as in page memory
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(ctx->bytes_per_pixel == 2 ? 16 : ctx->bytes_per_pixel * 8);
    header.biCompression = BI_RGB;
    header.biClrUsed = 256;

    // 16-bit screens go through 5-5-5, the desktop's 16-bit bitmap format. Other pages are used as
    // they are, unless their rows are not whole words, which the desktop cannot read in place, or
    // each page row stands for several display lines.
    const int32_t row_bytes = bitmap_row_bytes(ctx->pitch);
    if (ctx->bytes_per_pixel == 2) {
        ws.converter = select_converter(15, ChannelOrder::blue_low);
        if (!ws.converter) return -1;
    } else if (row_bytes != ctx->pitch || ctx->line_multiplier != 1) {
        ws.converter = copy_lines;
    }
    if (ws.converter) {
        gdi.buffer_pitch = row_bytes;
        gdi.buffer = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(row_bytes), static_cast<size_t>(ws.height)));
        if (!gdi.buffer) return -1;
    }

    SetForegroundWindow(windows_window.window);
    if (HDC dc = GetDC(windows_window.window)) {
        const int rate = GetDeviceCaps(dc, VREFRESH);
        // 0 and 1 stand for the hardware's default, not for a rate.
        if (current_context) current_context->refresh_rate = rate > 1 ? rate : 0;
        ReleaseDC(windows_window.window, dc);
    }
    return 0;
}

// Every display line: with doubled lines there are more of them than page rows.
void gdi_window_paint() {
    mark_all_dirty();
    gdi.bars_stale = true;
}

void gdi_present_step() {
    WindowState& ws = window_state;
    GraphicsContext* ctx = current_context;
    if (!ctx || !gdi.bitmap || !windows_window.window) return;
    if (ws.palette_changed) {
        for (int i = 0; i < 256; ++i) {
            RGBQUAD& q = gdi.bitmap->bmiColors[i];
            q.rgbBlue = ws.palette_entries[i].blue;
            q.rgbGreen = ws.palette_entries[i].green;
            q.rgbRed = ws.palette_entries[i].red;
            q.rgbReserved = 0;
        }
        ws.palette_changed = false;
    }

    // A new client size or place of the picture shows it anew, with its black bars.
    bool moved = false;
    const PixelRect placed = client_picture(windows_window.window, &gdi.picture, &moved);
    if (moved || gdi.bars_stale) {
        mark_all_dirty();
        paint_bars(windows_window.window, placed);
        gdi.bars_stale = false;
    }
    const bool scaled = placed.width != ws.width || placed.height != ws.height;

    const LineSpan span = marked_display_span();
    if (span.first >= 0 && placed.width > 0 && scaled) {
        // The desktop stretches the whole page, by replication (COLORONCOLOR keeps exact colours
        // when it shrinks).
        const uint8_t* source = ctx->visible_page;
        if (gdi.buffer) {
            ws.converter(gdi.buffer, gdi.buffer_pitch);
            source = gdi.buffer;
        }
        if (HDC dc = GetDC(windows_window.window)) {
            SetStretchBltMode(dc, COLORONCOLOR);
            StretchDIBits(dc, placed.x, placed.y, placed.width, placed.height, 0, 0, ws.width, ws.height, source,
                          gdi.bitmap, DIB_RGB_COLORS, SRCCOPY);
            ReleaseDC(windows_window.window, dc);
        }
    } else if (span.first >= 0 && placed.width > 0) {
        const uint8_t* source = ctx->visible_page + static_cast<size_t>(span.first) * static_cast<size_t>(ctx->pitch);
        if (gdi.buffer) {
            ws.converter(gdi.buffer, gdi.buffer_pitch);
            source = gdi.buffer + static_cast<size_t>(span.first) * static_cast<size_t>(gdi.buffer_pitch);
        }
        const int32_t count = span.last - span.first + 1;
        // The description covers just the span for this call, so the transfer reads its rows from
        // the span's first row whatever the desktop's rule for top-down source origins.
        BITMAPINFOHEADER& header = gdi.bitmap->bmiHeader;
        header.biHeight = -count;
        if (HDC dc = GetDC(windows_window.window)) {
            SetDIBitsToDevice(dc, placed.x, placed.y + span.first, static_cast<DWORD>(ws.width),
                              static_cast<DWORD>(count), 0, 0, 0,
                              static_cast<UINT>(count), source, gdi.bitmap, DIB_RGB_COLORS);
            ReleaseDC(windows_window.window, dc);
        }
        header.biHeight = -ws.height;
    }
    clear_dirty_marks();

    if (ws.focused.load(std::memory_order_relaxed) && ctx->key_down) {
        BYTE state[256];
        if (GetKeyboardState(state)) key_down_from_keyboard_state(state, ctx->key_down);
    }
}

const WindowHooks GDI_HOOKS = {
    .window_start = gdi_window_start,
    .window_stop = gdi_window_stop,
    .window_paint = gdi_window_paint,
    .present_step = gdi_present_step,
    .handle_events = windows_handle_events,
    .thread_end = windows_release_screen_saver,
    .apply_requests = windows_apply_requests,
    .register_class = windows_register_class,
    .unregister_class = windows_unregister_class,
    .raise_priority = windows_raise_priority,
    .hold_screen_saver = windows_hold_screen_saver,
    .palette_entry_flags = PALETTE_NO_SHARING,
};

int32_t gdi_start(const char* title, int32_t width, int32_t height, int32_t depth, int32_t refresh_rate,
                  int32_t flags) {
    return windows_start(&GDI_HOOKS, title, width, height, depth, refresh_rate, flags);
}

}  // namespace

int32_t bitmap_row_bytes(int32_t pitch) { return (pitch + 3) & ~3; }

const PresentationDriver GDI_DRIVER = {
    .name = "GDI",
    .start = gdi_start,
    .stop = window_system_stop,
    .lock = presentation_lock_take,
    .unlock = presentation_lock_release,
    .set_palette_entry = window_set_palette_entry,
    .wait_retrace = window_wait_retrace,
    .read_pointer = window_read_pointer,
    .move_pointer = window_move_pointer,
    .set_title = window_set_title,
};
