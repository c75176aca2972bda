/* The window's title and the display's modes. */
#ifndef PSCREEN_WINDOW_H
#define PSCREEN_WINDOW_H

#include <stdint.h>

#include "pscreen/export.h"

PSCREEN_BEGIN_DECLS

/* Sets the window's title (UTF-8 on X11, the ANSI code page on Windows; at most 127 bytes are
 * kept, NULL is ""); the open window shows it at once and later screens keep it. Without it a
 * window is titled with the program's file name. Screen thread. */
PSCREEN_API void screen_set_title(const char* title);
/* The display's modes that can show a screen of depth bits per pixel, each as
 * width << 16 | height, their number in *count (count may be NULL); release the array with
 * screen_free_modes. NULL with *count 0 where the platform cannot list them. Screen thread. */
PSCREEN_API int32_t* screen_list_modes(int32_t depth, int32_t* count);
/* Releases an array from screen_list_modes; NULL is harmless. Any thread. */
PSCREEN_API void screen_free_modes(int32_t* modes);

PSCREEN_END_DECLS

#endif
