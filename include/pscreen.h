/* The pscreen library: a paletted graphics screen with pages, lines, shapes, pixels, blocks, text,
 * images and keys, shown in a desktop window by a background thread. Include this one header, or
 * the parts under pscreen/. */
#ifndef PSCREEN_H
#define PSCREEN_H

#include "pscreen/draw.h"
#include "pscreen/errors.h"
#include "pscreen/image.h"
#include "pscreen/keys.h"
#include "pscreen/mouse.h"
#include "pscreen/palette.h"
#include "pscreen/pixels.h"
#include "pscreen/ports.h"
#include "pscreen/screen.h"
#include "pscreen/text.h"
#include "pscreen/time.h"
#include "pscreen/version.h"
#include "pscreen/window.h"

#endif
