// Whether a frame that waited for this refresh gives it to the program's next frame: a program
// drawing a little faster than the display (its own clock at 60 frames a second, the display at
// 59.9 Hz) would otherwise have each frame wait for the refresh after the one the frame before
// took, a wait that grows frame by frame up to a whole refresh. Given up to the next frame, due
// early in this refresh, the wait stays near nothing and the one frame the rates cannot both
// show is dropped at once. Portable: the back end supplies the times.
#pragma once

#include <cstdint>

#include "present/display_pacer.h"

namespace pscreen {

// The program's next frame may come this much later than its usual time between frames.
inline constexpr int64_t HOLD_SLACK_NS = 1000000;
// And must leave at least this much of the refresh in which to put it into the window.
inline constexpr int64_t HOLD_MARGIN_NS = 2000000;

// 0: put the waiting frame now. Else the time (now_ns's clock) until which the thread waits for a
// newer frame, putting the waiting one then if none came. completed_ns: when the waiting frame was
// finished; interval_ns: the program's usual time between frames (0: unknown, no waiting). Only a
// program at most a third faster than the display is waited for.
int64_t frame_hold_until(const RefreshSpan& refresh, int64_t now_ns, int64_t completed_ns, int64_t interval_ns);

}  // namespace pscreen
