// "GDI": the visible page reaches the window through SetDIBitsToDevice, only the rectangles that
// changed since the last present; works on any desktop, in a window only.
#include "present/windows/win_api.h"

#include <cstdlib>
#include <cstring>

#include "present/damage.h"
#include "present/window_system.h"
#include "present/windows/drivers.h"
#include "present/windows/gdi_rules.h"
#include "present/windows/win_display_clock.h"
#include "present/windows/win_window.h"
#include "present/windows/window_data_gdi.h"
#include "screen/frame_stats.h"
#include "screen/graphics_context.h"
#include "screen/presentation.h"
#include "screen/screen.h"

namespace pscreen {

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
    if (open_asks(ws.flags, SCREEN_FULLSCREEN)) {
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
        gdi.buffer_bytes_per_pixel = ctx->bytes_per_pixel;  // 5-5-5 keeps the 16-bit screen's two bytes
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
    windows_pacing_start();
    return 0;
}

// Every display line (with doubled lines there are more of them than page rows), drawn again in full.
void gdi_window_paint() {
    damage_repaint_all();
    gdi.bars_stale = true;
}

// Transfers the changed rectangles of rows (pitch bytes per line) to the picture at placed,
// which shows the page at its own size.
void transfer_rects(const Damage& damage, const uint8_t* rows, size_t pitch, PixelRect placed) {
    HDC dc = GetDC(windows_window.window);
    if (!dc) return;
    BITMAPINFOHEADER& header = gdi.bitmap->bmiHeader;
    for (int32_t i = 0; i < damage.count; ++i) {
        const DisplayRect& r = damage.rects[i];
        const int32_t count = r.bottom - r.top;
        // The description covers just the rectangle's lines for this call, so the transfer reads
        // them from its first line whatever the desktop's rule for top-down source origins.
        header.biHeight = -count;
        SetDIBitsToDevice(dc, placed.x + r.left, placed.y + r.top, static_cast<DWORD>(r.right - r.left),
                          static_cast<DWORD>(count), r.left, 0, 0, static_cast<UINT>(count),
                          rows + static_cast<size_t>(r.top) * pitch, gdi.bitmap, DIB_RGB_COLORS);
    }
    header.biHeight = -window_state.height;
    ReleaseDC(windows_window.window, dc);
}

void refresh_key_down() {
    GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->key_down || !window_state.focused.load(std::memory_order_relaxed)) return;
    BYTE state[256];
    if (GetKeyboardState(state)) key_down_from_keyboard_state(state, ctx->key_down);
}

// Brings the visible page's changes to the window; true when it changed the window or used up the
// display's refresh on a frame.
bool gdi_present(GraphicsContext* ctx) {
    WindowState& ws = window_state;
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
        damage_repaint_all();
        paint_bars(windows_window.window, placed);
        gdi.bars_stale = false;
    }
    if (placed.width < 1) {
        // Minimised: nothing is shown, and the frame never will be; the restored window is drawn
        // in full.
        damage_forget();
        clear_dirty_marks();
        frame_taken();
        frame_not_shown();
        // The next frame waits for the next refresh, so a program paced by the retrace wait (which
        // ends at this word) keeps the display's rate.
        return true;
    }

    // Only what differs from the last present is converted and transferred.
    const Damage damage = damage_take();
    const uint8_t* rows = ctx->visible_page;
    size_t pitch = static_cast<size_t>(ctx->pitch);
    if (damage.count > 0 && gdi.buffer) {
        damage_convert(damage, ws.converter, gdi.buffer_bytes_per_pixel, gdi.buffer, gdi.buffer_pitch);
        rows = gdi.buffer;
        pitch = static_cast<size_t>(gdi.buffer_pitch);
    }
    if (damage.count > 0 && (placed.width != ws.width || placed.height != ws.height)) {
        // The desktop stretches the whole page, by replication (COLORONCOLOR keeps exact colours
        // when it shrinks).
        if (HDC dc = GetDC(windows_window.window)) {
            SetStretchBltMode(dc, COLORONCOLOR);
            StretchDIBits(dc, placed.x, placed.y, placed.width, placed.height, 0, 0, ws.width, ws.height, rows,
                          gdi.bitmap, DIB_RGB_COLORS, SRCCOPY);
            ReleaseDC(windows_window.window, dc);
        }
    } else if (damage.count > 0) {
        transfer_rects(damage, rows, pitch, placed);
    }
    clear_dirty_marks();
    frame_shown();
    return damage.count > 0;
}

void gdi_present_step() {
    GraphicsContext* ctx = current_context;
    const bool changed = ctx && gdi.bitmap && windows_window.window && gdi_present(ctx);
    refresh_key_down();
    windows_present_stepped(changed);
}

// The thread's keyboard state follows the messages it has handled, so key_down is refreshed
// after each round of them too, not only at the next present.
void gdi_handle_events() {
    windows_handle_events();
    refresh_key_down();
}

const WindowHooks GDI_HOOKS = threaded_windows_hooks({
    .window_start = gdi_window_start,
    .window_stop = gdi_window_stop,
    .window_paint = gdi_window_paint,
    .present_step = gdi_present_step,
    .handle_events = gdi_handle_events,
});

int32_t gdi_start(const char* title, int32_t width, int32_t height, int32_t depth, int32_t refresh_rate,
                  int32_t flags) {
    return windows_start(&GDI_HOOKS, title, width, height, depth, refresh_rate, flags);
}

}  // namespace

int32_t bitmap_row_bytes(int32_t pitch) { return (pitch + 3) & ~3; }

const PresentationDriver GDI_DRIVER = threaded_driver_row({
    .name = "GDI",
    .start = gdi_start,
    .stop = window_system_stop,
});

}  // namespace pscreen
