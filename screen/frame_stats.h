// The count of the program's frames and of those the display showed: the program's thread notes a
// frame it finished, the presenting side the frame it read from the visible page and then that the
// display shows it. A frame finished while an earlier one still waited to be read replaces it and
// counts as dropped.
#pragma once

#include <cstdint>

namespace pscreen {

struct FrameCounts {
    uint64_t completed;
    uint64_t shown;
    uint64_t dropped;
    uint64_t last_present_us;  // on the ticks_ms clock, in microseconds; 0 before the first
};

// Forgets every count (a screen opens).
void frame_counts_reset();
// The program finished a frame: a new visible page, an unlock with the work page shown, a flip.
void frame_completed();
// The presenting side reads the visible page for the display: the newest finished frame is taken,
// those finished before it and never taken are dropped.
void frame_taken();
// The display shows the frame taken last (once; later calls change nothing until the next take).
void frame_shown();
// The display will not show the frame taken last after all (its presentation was given up): it
// counts as dropped (once; later calls change nothing until the next take).
void frame_not_shown();
// A finished frame that the presenting side has not read yet.
bool frame_waiting();
// The program's pace: when it finished its newest frame (ticks_us; 0 before the first), its usual
// time between frames (0 while unknown: fewer than two frames, or a pause of a quarter second),
// and whether it waits for that frame to be shown.
struct FramePace {
    uint64_t completed_us;
    int64_t interval_us;
    bool awaited;
};
FramePace frame_pace();
FrameCounts frame_counts();
// Waits until the display has shown the newest finished frame, at most timeout_us; false at once
// when nothing waits to be shown, true after the frame was shown or the time ran out. Never call
// it with the presentation lock held.
bool frame_wait_shown(int64_t timeout_us);

}  // namespace pscreen
