// The present step of the Wayland window: marked lines into a free buffer, and key_down.
#pragma once

#include <cstdint>

namespace pscreen {

// The shared window layer's present_step hook: brings the marked lines to the window.
void wayland_present_step();
// The window layer's display_wait_ms hook: 0 when the compositor can take a frame now (it asked
// for the next one and a buffer is free), else how long the thread may wait for that.
int32_t wayland_display_wait_ms();
// Brings key_down up to the keys held, if they changed while the window has the focus.
void wayland_refresh_key_down();

}  // namespace pscreen
