/* Time for programs that pace themselves: a millisecond clock and the display's retrace. */
#ifndef PSCREEN_TIME_H
#define PSCREEN_TIME_H

#include <stdint.h>

#include "pscreen/export.h"

PSCREEN_BEGIN_DECLS

/* Milliseconds since the program started, from a clock that never goes back. Any thread: it reads
 * no screen state. */
PSCREEN_API uint64_t screen_ticks_ms(void);
/* Waits for the display's next vertical retrace (a refresh period of the screen's rate, or 1/60 s
 * with no screen open or no back end that reports it). Screen thread. */
PSCREEN_API void screen_wait_retrace(void);

PSCREEN_END_DECLS

#endif
