/* Time for programs that pace themselves: a millisecond clock and the display's retrace. */
#ifndef PSCREEN_TIME_H
#define PSCREEN_TIME_H

#include <stdint.h>

#include "pscreen/export.h"

PSCREEN_BEGIN_DECLS

/* Milliseconds since the program started, from a clock that never goes back. Any thread: it reads
 * no screen state. */
PSCREEN_API uint64_t screen_ticks_ms(void);
/* Waits for the display's next vertical retrace: with a window, until right after the display
 * showed the program's newest completed frame (at most two refreshes), or one refresh period of
 * the display's rate when no frame waits; 1/60 s with no screen open or no back end that reports
 * a rate. Screen thread. */
PSCREEN_API void screen_wait_retrace(void);

/* Counts of the open screen's frames since it opened. A frame is completed by a change of the
 * visible page (screen_set_pages), by screen_unlock while the work page is shown, and by
 * screen_flip; it is shown when the display took it, dropped when a newer one replaced it first
 * (completed - shown - dropped frames, 0 or 1, wait to be shown). The headless back end shows none. */
typedef struct PscreenFrameStats {
    uint64_t completed;       /* frames the program completed */
    uint64_t shown;           /* of those, frames the display showed */
    uint64_t dropped;         /* of those, frames replaced by a newer one before they were shown */
    uint64_t last_present_us; /* when the display last showed a frame, in microseconds on the clock
                                 of screen_ticks_ms; 0 before the first */
} PscreenFrameStats;

/* Fills *stats with the open screen's frame counts; 0, or 1 (stats zeroed) with no screen open,
 * and 1 with stats NULL. Screen thread. */
PSCREEN_API int32_t screen_frame_stats(PscreenFrameStats* stats);

PSCREEN_END_DECLS

#endif
