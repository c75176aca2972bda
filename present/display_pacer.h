// When a window whose update thread is not told by the window system that the display can take a
// frame (Windows) presents: at most one frame per refresh, on the refreshes of the display's
// clock where that clock keeps time, else on a steady grid at the display's rate. Portable: the
// back end supplies the readings and the time, so a fake clock tests it.
#pragma once

#include <cstdint>

namespace pscreen {

// A vertical blank as the display's clock (the compositor's timing) reports it, on the pacer's
// clock in nanoseconds.
struct VblankReading {
    bool valid;         // the clock answered
    int64_t vblank_ns;  // the last vertical blank
    int64_t period_ns;  // one refresh
};

// What the update thread asks again and again while a frame waits: how long until the display
// can take one.
struct DisplayPacer {
    int64_t steady_period_ns;  // the display's rate as its settings tell it, 60 Hz when unknown
    bool rate_known;           // the settings told a rate: readings far from it are refused
    int32_t bad_in_a_row;      // readings refused one after another
    bool clock_untrusted;      // the clock is not asked again
    // Starts of the refresh of the last present step and of the one in which a frame was last put
    // in the window, as first seen; INT64_MIN before the first.
    int64_t stepped_in;
    int64_t shown_in;
    uint64_t completed_at_step;
};

// Readings refused this many times in a row stop the clock being asked.
inline constexpr int32_t PACER_BAD_READINGS = 8;
// A reading whose last vertical blank is older than this is refused: the clock stands still.
inline constexpr int64_t PACER_STALE_NS = 1000000000LL;
// A pacer for a display of rate_hz (0 or less = unknown: 60 Hz, and any plausible reading).
DisplayPacer display_pacer(int32_t rate_hz);

// The refresh that now_ns falls in, from the reading where the pacer takes it, else from the
// steady grid: its start and the next one's.
struct RefreshSpan {
    int64_t start_ns;
    int64_t next_ns;
    bool from_clock;
};
RefreshSpan pacer_refresh(DisplayPacer& pacer, int64_t now_ns, const VblankReading& reading);

// 0 when a present step may run now: the first in this refresh, or a later one when frames were
// finished (completed counts them) since a step that put none in the window. Else how long to
// wait, 1 ms or more: until the next refresh (a frame finished meanwhile is the program's to tell,
// by waking the thread).
int32_t pacer_wait_ms(DisplayPacer& pacer, int64_t now_ns, const VblankReading& reading, uint64_t completed);

// A present step ran at now_ns; put_frame: it put a frame (or changed lines) in the window.
void pacer_stepped(DisplayPacer& pacer, int64_t now_ns, const VblankReading& reading, uint64_t completed,
                   bool put_frame);

}  // namespace pscreen
