/* Pictures of the screen in files: the visible page saved as PNG or BMP, and PNG, BMP or PCX files
 * drawn onto the work page. Both belong to the screen's thread, which owns the pages and the
 * palette; both return 0 on success and 1 with the reason in pscreen_error_text(). */
#ifndef PSCREEN_IMAGE_H
#define PSCREEN_IMAGE_H

#include <stdint.h>

#include "pscreen/export.h"

/* Flag of screen_load_image's flags: an indexed picture's palette becomes the screen's palette too. */
enum { PSCREEN_IMAGE_PALETTE = 1 };

PSCREEN_BEGIN_DECLS

/* Saves the visible page as PNG or BMP by path's extension; 1 (no file left): no screen, other extension, write failed.
 * Screen thread. */
PSCREEN_API int32_t screen_save_image(const char* path);
/* Draws a PNG, BMP or PCX file with its top-left at (x, y) as screen_line takes points; 1, nothing changed, if
 * unreadable. Screen thread. */
PSCREEN_API int32_t screen_load_image(const char* path, float x, float y, int32_t flags);

PSCREEN_END_DECLS

#endif
