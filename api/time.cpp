// The public clock and retrace wait.
#include "pscreen/time.h"

#include "screen/error_text.h"
#include "screen/frame_stats.h"
#include "screen/graphics_context.h"
#include "screen/retrace.h"
#include "screen/ticks.h"
#include "screen/screen_thread.h"

using namespace pscreen;

// Gives callers the millisecond clock, the frame counters and a wait for the retrace. The clock
// has no thread check, while the other two refuse calls from outside the screen thread.
uint64_t screen_ticks_ms(void) { return ticks_ms(); }

int32_t screen_frame_stats(PscreenFrameStats* stats) {
    if (!stats) return set_error_text(1, "no place for the frame counts");
    *stats = PscreenFrameStats{};
    // The counts are already zeroed, so this refusal and the next leave zeros behind.
    if (refused_off_screen_thread("screen_frame_stats")) return 1;
    if (!current_context) return set_error_text(1, "no screen is open");
    const FrameCounts c = frame_counts();
    *stats = PscreenFrameStats{c.completed, c.shown, c.dropped, c.last_present_us};
    return 0;
}

void screen_wait_retrace(void) {
    if (refused_off_screen_thread("screen_wait_retrace")) return;
    wait_for_retrace();
}
