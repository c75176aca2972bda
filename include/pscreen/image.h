/* Pictures of the screen in files: the visible page saved as PNG or BMP, and PNG, BMP or PCX files
 * drawn onto the work page (or the target image); off-screen images. All belong to the screen's
 * thread, which owns the pages and the palette; those that can fail report it in
 * pscreen_error_text(). */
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

/* Off-screen images are blocks (pscreen/draw.h) that the library made and keeps: the handle is the
 * block's address, so (const void*)image goes to screen_put_block and screen_put_block_scaled as
 * it is; screen_set_target draws into one. */

/* A new width x height image at the open screen's depth, every pixel colour 0; 0 with the error
 * text when no screen is open, a side is below 1, the block would pass 2^31 - 1 bytes or memory ran
 * out. Screen thread. */
PSCREEN_API uintptr_t screen_image_create(int32_t width, int32_t height);
/* Frees an image (0: nothing); the drawing target goes back to the work page first if it was the
 * image. A handle that is no live image (freed already, or never made here) sets the error text
 * and frees nothing. Screen thread. */
PSCREEN_API void screen_image_free(uintptr_t image);
/* A new image holding a PNG, BMP or PCX file, converted to the screen's depth as screen_load_image
 * converts (indices kept, cut to the depth; colours to the nearest palette entry at depth 8 or
 * less); 0 with the error text when no screen is open or the file cannot be read. Screen thread. */
PSCREEN_API uintptr_t screen_image_load(const char* path);
/* Saves an image as PNG or BMP by path's extension, with the screen's palette at depth 8 or less;
 * 0, or 1 (no file left) for a handle that is no live image, no screen of the image's depth, or a
 * failed write. Screen thread. */
PSCREEN_API int32_t screen_image_save(uintptr_t image, const char* path);

PSCREEN_END_DECLS

#endif
