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
/* Captures the pointer (on 1) or lets it go (on 0; any other value counts as 1), as a game that
 * turns with the mouse wants: while captured the cursor is hidden, the pointer stays in the window
 * and screen_read_mouse_motion reports its motion without bounds. The capture holds while the
 * window has the focus: a focus loss lets the pointer go and the focus's return takes it again (in
 * a browser page, the next click on the canvas); closing the screen ends it. Returns 0 when the
 * request is taken, 1 (with the error text) with no screen open or on a back end that cannot
 * capture (headless).
 * Screen thread. */
PSCREEN_API int32_t screen_mouse_capture(int32_t on);
/* The motion of the captured pointer since the last read, in the pointer device's units (right and
 * down positive), into dx and dy; either may be NULL. Motion while not captured is not counted.
 * Returns 1 while the capture is in force, else 0 (both outputs 0 with no screen open). Any thread. */
PSCREEN_API int32_t screen_read_mouse_motion(int32_t* dx, int32_t* dy);
/* The window coordinates (screen_set_window) that page pixel x, y stands for, such as the
 * pointer's; the pixel relative to the view while no window mapping is set. NULL outputs are
 * skipped; both 0 with no screen open. Screen thread. */
PSCREEN_API void screen_pixel_to_window(int32_t x, int32_t y, float* window_x, float* window_y);

PSCREEN_END_DECLS

#endif
