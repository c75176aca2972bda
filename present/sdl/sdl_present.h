// The present of the SDL back end, on the program's thread.
#pragma once

namespace pscreen {

// Brings the marked lines to the window surface: only what really changed since the last present
// is converted (at page size when the picture is scaled, then each changed rectangle widened) and
// only those rectangles are sent. Clears the marks. Caller holds the lock.
void sdl_present_step();

}  // namespace pscreen
