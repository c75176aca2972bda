/* The timing and speaker calls of dos.h that BGI programs use. */
#ifndef PSCREEN_BGI_DOS_H
#define PSCREEN_BGI_DOS_H

#include "pscreen/bgi/graphics.h"

PSCREEN_BEGIN_DECLS

/* Waits milliseconds, whatever keys come. */
PSCREEN_BGI_API void delay(unsigned milliseconds);
/* Sounds the speaker at frequency Hz until nosound (through the speaker's emulated ports). */
PSCREEN_BGI_API void sound(unsigned frequency);
PSCREEN_BGI_API void nosound(void);

PSCREEN_END_DECLS

#endif
