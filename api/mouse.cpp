// The public mouse operations: the switched read and set of the pointer, and the window mapping's
// inverse for its position.
#include "pscreen/mouse.h"
#include "screen/graphics_operations.h"
#include "screen/operation_switch.h"
#include "screen/screen.h"
#include "screen/screen_thread.h"

using namespace pscreen;

// Passes pointer requests to the operations installed in operation_switch or to the graphics
// layer, and turns page pixels back into window coordinates. Reading the pointer is allowed from
// any thread, while setting, capturing and converting are refused off the screen's thread. Null
// outputs are accepted: the reads point them at scratch integers so that the operation below can
// write without testing them.
int32_t screen_read_mouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons) {
    int32_t unused[4];
    x = x ? x : &unused[0];
    y = y ? y : &unused[1];
    wheel = wheel ? wheel : &unused[2];
    buttons = buttons ? buttons : &unused[3];
    AnyThreadCall call;
    if (operation_switch.read_mouse) return operation_switch.read_mouse(x, y, wheel, buttons);
    *x = *y = *wheel = *buttons = 0;
    return PSCREEN_MOUSE_NONE;  // the text console has no pointer
}

void screen_set_mouse(int32_t x, int32_t y, int32_t cursor) {
    if (refused_off_screen_thread("screen_set_mouse")) return;
    // With no graphics operation installed the request is dropped without an error.
    if (operation_switch.set_mouse) operation_switch.set_mouse(x, y, cursor);
}

int32_t screen_mouse_capture(int32_t on) {
    // A refused call answers 1; otherwise the result of graphics_capture_mouse is returned as it
    // is.
    if (refused_off_screen_thread("screen_mouse_capture")) return 1;
    return graphics_capture_mouse(on != 0);
}

int32_t screen_read_mouse_motion(int32_t* dx, int32_t* dy) {
    int32_t unused[2];
    return graphics_read_motion(dx ? dx : &unused[0], dy ? dy : &unused[1]);
}

void screen_pixel_to_window(int32_t x, int32_t y, float* window_x, float* window_y) {
    // A refused call still writes its outputs, from a value-initialised WindowCoords, so the
    // caller's variables do not keep old contents.
    const WindowCoords w = refused_off_screen_thread("screen_pixel_to_window") ? WindowCoords{} : pixel_to_window(x, y);
    if (window_x) *window_x = w.x;
    if (window_y) *window_y = w.y;
}
