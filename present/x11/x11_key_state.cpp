// What the program's side learns from the window besides key codes: which keys are held, and
// that the window or the display has gone.
#include <cstring>

#include "present/window_system.h"
#include "present/x11/window_data_x11.h"
#include "present/x11/x11_key_state.h"
#include "screen/graphics_context.h"
#include "screen/presentation.h"

namespace pscreen {

// key_down follows the server's key map as it was at the focus change (KeymapNotify) and the key
// events since, which spares a round trip for XQueryKeymap every refresh.
void x11_refresh_key_down() {
    GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->key_down || !x11.keys_changed || !x11.has_focus ||
        !window_state.focused.load(std::memory_order_relaxed))
        return;
    uint8_t down[128] = {};
    for (int code = 8; code < 256; ++code)
        if ((x11.keys_pressed[code >> 3] >> (code & 7)) & 1) down[x11.keycode_scan[code] & 0x7F] = 1;
    down[0] = 0;  // keys without a scan code
    std::memcpy(ctx->key_down, down, sizeof down);
    x11.keys_changed = false;
}

bool x11_note_loss() {
    if (x11_errors.io_error.load() || x11_errors.window_gone.load()) x11.lost = true;
    if (!x11.lost) return false;
    // Without a window the program could never be told to end: make it end normally.
    if (!x11.close_queued) key_push(KEY_WINDOW_CLOSE);
    x11.close_queued = true;
    return true;
}

}  // namespace pscreen
