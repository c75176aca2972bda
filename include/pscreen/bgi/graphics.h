/* <graphics.h> as BGI programs include it: pkg-config --cflags pscreen-bgi puts this folder on
 * the include path. */
#ifndef PSCREEN_BGI_GRAPHICS_H
#define PSCREEN_BGI_GRAPHICS_H

#include <pscreen/graphics.h>

#endif
