/* Borland's Graphics Interface on pscreen, in libpscreen-bgi: the declarations are in
 * pscreen/bgi/graphics.h, which BGI programs find as <graphics.h>. */
#ifndef PSCREEN_GRAPHICS_H
#define PSCREEN_GRAPHICS_H

#include "pscreen/bgi/graphics.h"

#endif
