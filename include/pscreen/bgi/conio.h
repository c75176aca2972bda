/* The console calls of conio.h that BGI programs use with it, on the screen's window: keys and
 * the sixteen colours. With no screen open the keys come from the terminal. */
#ifndef PSCREEN_BGI_CONIO_H
#define PSCREEN_BGI_CONIO_H

#include "pscreen/bgi/graphics.h"

PSCREEN_BEGIN_DECLS

/* Nonzero when a key is waiting. Closing the window ends the program (status 0). */
PSCREEN_BGI_API int kbhit(void);
/* Waits for a key and returns its character; an extended key (arrows, F1...) returns 0 and its
 * code at the next call. Closing the window ends the program (status 0). */
PSCREEN_BGI_API int getch(void);
/* getch, and the character is also written at the text cursor. */
PSCREEN_BGI_API int getche(void);

PSCREEN_END_DECLS

#endif
