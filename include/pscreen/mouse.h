/* The mouse over the screen's window: where the pointer is in page pixels, the buttons held, the
 * wheel, and moving the pointer or hiding the cursor. */
#ifndef PSCREEN_MOUSE_H
#define PSCREEN_MOUSE_H

#include <stdint.h>

#include "pscreen/export.h"

/* Bits of screen_read_mouse's buttons, one for each button held, each named after its button. */
enum { PSCREEN_BUTTON_LEFT = 1, PSCREEN_BUTTON_RIGHT = 2, PSCREEN_BUTTON_MIDDLE = 4 };
/* Results of screen_read_mouse. */
enum {
    PSCREEN_MOUSE_INSIDE = 0,  /* the pointer is over the picture */
    PSCREEN_MOUSE_OUTSIDE = 1, /* the pointer is elsewhere: the position is the nearest edge pixel */
    PSCREEN_MOUSE_NONE = -1    /* no window (headless, or no screen): every output 0 */
};
/* Values of screen_set_mouse's cursor. */
enum {
    PSCREEN_CURSOR_HIDE = 0, /* no cursor over the window */
    PSCREEN_CURSOR_SHOW = 1, /* the system's cursor over the window */
    PSCREEN_CURSOR_KEEP = -1 /* the cursor as it is */
};

PSCREEN_BEGIN_DECLS

/* The page pixel under the pointer (the nearest edge pixel when it is beside the picture), the
 * wheel as a running count (+1 per notch away from the user) and the buttons held
 * (PSCREEN_BUTTON_*); any pointer may be NULL. Returns PSCREEN_MOUSE_INSIDE over the picture,
 * PSCREEN_MOUSE_OUTSIDE elsewhere, PSCREEN_MOUSE_NONE (every output 0) without a window. Any thread. */
PSCREEN_API int32_t screen_read_mouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons);
/* Moves the pointer onto page pixel x, y (clamped to the page; a negative value leaves the pointer
 * where it is) and shows or hides the cursor over the window (PSCREEN_CURSOR_*). Screen thread. */
PSCREEN_API void screen_set_mouse(int32_t x, int32_t y, int32_t cursor);
/* The window coordinates (screen_set_window) that page pixel x, y stands for, such as the
 * pointer's; the pixel relative to the view while no window mapping is set. NULL outputs are
 * skipped; both 0 with no screen open. Screen thread. */
PSCREEN_API void screen_pixel_to_window(int32_t x, int32_t y, float* window_x, float* window_y);

PSCREEN_END_DECLS

#endif
