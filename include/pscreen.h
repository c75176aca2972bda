/* The pscreen library: a paletted graphics screen with pages, lines, shapes, pixels, blocks, text,
 * images and keys, shown in a desktop window by a background thread. Include this one header, or
 * the parts under pscreen/.
 *
 * Threads. Each function's contract ends with one of two phrases. "Screen thread": the call
 * belongs to the thread that opened the screen (while none is open, to any one thread at a time);
 * made from another thread while a screen is open it does nothing, returns at once with 1 where
 * the call reports failures, else with its empty result (0, -1, NULL or "", outputs 0), and
 * pscreen_error_text() on that thread says so. "Any thread": while a screen is open the call
 * may be made from any thread beside the screen thread's own calls, only not while that thread is
 * in screen_open or screen_close; with none open, from any one thread at a time.
 *
 * Names. Defined before this header, PSCREEN_PREFIXED declares every function under the name
 * pscreen_<function> only (screen_open as pscreen_screen_open; names that begin with pscreen_
 * stay as they are), and leaves the unprefixed names to the program. The library defines both
 * names of each function, so either may be called; its own calls never reach a program's. */
#ifndef PSCREEN_H
#define PSCREEN_H

#ifdef PSCREEN_PREFIXED
#include "pscreen/prefixed/begin.h"
#endif

#include "pscreen/draw.h"
#include "pscreen/errors.h"
#include "pscreen/image.h"
#include "pscreen/keys.h"
#include "pscreen/mouse.h"
#include "pscreen/pad.h"
#include "pscreen/palette.h"
#include "pscreen/pixels.h"
#include "pscreen/ports.h"
#include "pscreen/screen.h"
#include "pscreen/sound.h"
#include "pscreen/text.h"
#include "pscreen/time.h"
#include "pscreen/version.h"
#include "pscreen/window.h"

#ifdef PSCREEN_PREFIXED
#include "pscreen/prefixed/end.h"
#endif

#endif
