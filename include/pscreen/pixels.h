/* Pixels of the work page, in page coordinates: (0, 0) is the top-left pixel, y grows downwards,
 * and neither the window mapping nor the view's corner applies. */
#ifndef PSCREEN_PIXELS_H
#define PSCREEN_PIXELS_H

#include <stdint.h>

#include "pscreen/export.h"

PSCREEN_BEGIN_DECLS

/* Sets pixel (x, y) of the work page (or the image screen_set_target chose) to colour
 * (PSCREEN_COLOR_CURRENT: the foreground) in the write mode (screen_set_write_mode); outside the
 * view (screen_set_view) or the page: nothing. Screen thread. */
PSCREEN_API void screen_set_pixel(int32_t x, int32_t y, uint32_t colour);
/* The value of pixel (x, y) of the work page (or the target image); 0 outside it or with no screen
 * open. Screen thread. */
PSCREEN_API uint32_t screen_get_pixel(int32_t x, int32_t y);

/* Direct access to the work page. Bytes per pixel are (depth + 7) / 8; depths below 8 use one byte
 * per pixel, of which only the low depth bits count: the window, screen_get_pixel, blocks, fills and
 * saved images all ignore the others. Hold the lock while the work page is the visible page: the
 * presentation reads it. */

/* Takes the presentation lock for the program; 0 on success, 1 with no screen open or already held.
 * Screen thread. */
PSCREEN_API int32_t screen_lock(void);
/* First byte of the work page (line y starts y * screen_page_pitch() bytes later); NULL with no screen.
 * Screen thread. */
PSCREEN_API void* screen_page_pointer(void);
/* Bytes from one line of the work page to the next; 0 with no screen open. Screen thread. */
PSCREEN_API int32_t screen_page_pitch(void);
/* Releases the lock taken by screen_lock and shows the work page again if it is visible; else nothing.
 * Screen thread. */
PSCREEN_API void screen_unlock(void);

PSCREEN_END_DECLS

#endif
