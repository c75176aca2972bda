/* The palette of screens of 8 bits per pixel or fewer. Colours are packed: red in bits 0-7, green in
 * bits 8-15, blue in bits 16-23; higher bits are ignored. A change shows on the next presentation.
 * The direct colours of screen_set_color on deeper screens are the other way round, 0xRRGGBB. */
#ifndef PSCREEN_PALETTE_H
#define PSCREEN_PALETTE_H

#include <stdint.h>

#include "pscreen/export.h"

/* Packs three components 0-255 into a palette colour, as screen_palette_set and
 * screen_palette_set_range take it; higher bits of a component are dropped. */
#define PSCREEN_RGB(red, green, blue) \
    ((uint32_t)((red)&0xFF) | (uint32_t)((green)&0xFF) << 8 | (uint32_t)((blue)&0xFF) << 16)

PSCREEN_BEGIN_DECLS

/* Sets entry index (0 .. 2^depth - 1) to colour; 0 on success, 1 (nothing changed) otherwise.
 * Screen thread. */
PSCREEN_API int32_t screen_palette_set(int32_t index, uint32_t colour);
/* The packed colour of entry index, or -1 when there is no such entry. Screen thread. */
PSCREEN_API int32_t screen_palette_get(int32_t index);
/* Sets count entries from first to colours[0..count-1]; 0 on success, 1 (nothing changed) otherwise.
 * Screen thread. */
PSCREEN_API int32_t screen_palette_set_range(int32_t first, int32_t count, const uint32_t* colours);
/* Copies count entries from first into colours; 0 on success, 1 (colours untouched) otherwise.
 * Screen thread. */
PSCREEN_API int32_t screen_palette_get_range(int32_t first, int32_t count, uint32_t* colours);
/* Restores the mode's built-in palette; 0 on success, 1 when no paletted screen is open. Screen thread. */
PSCREEN_API int32_t screen_palette_reset(void);

PSCREEN_END_DECLS

#endif
