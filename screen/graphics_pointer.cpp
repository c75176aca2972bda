// The graphics versions of the mouse operations: the back end's pointer, read and moved under the
// presentation lock, which the window thread holds while it handles the pointer's events.
#include "screen/error_text.h"
#include "screen/graphics_operations.h"
#include "screen/presentation.h"

namespace pscreen {

int32_t graphics_read_mouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons) {
    *x = *y = *wheel = *buttons = 0;
    const GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->driver || !ctx->driver->read_pointer) return -1;
    InputLock lock;
    return ctx->driver->read_pointer(x, y, wheel, buttons);
}

void graphics_set_mouse(int32_t x, int32_t y, int32_t visible) {
    const GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->driver || !ctx->driver->move_pointer) return;
    PresentationLock lock;
    ctx->driver->move_pointer(x, y, visible);
}

int32_t graphics_capture_mouse(bool on) {
    const GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->driver) return set_error_text(1, "screen_mouse_capture: no screen is open");
    if (!ctx->driver->capture_pointer)
        return set_error_text(1, "screen_mouse_capture: the %s back end cannot capture the pointer", ctx->driver->name);
    PresentationLock lock;
    ctx->driver->capture_pointer(on);
    return 0;
}

int32_t graphics_read_motion(int32_t* dx, int32_t* dy) {
    *dx = *dy = 0;
    const GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->driver || !ctx->driver->read_motion) return 0;
    InputLock lock;
    return ctx->driver->read_motion(dx, dy);
}

}  // namespace pscreen
