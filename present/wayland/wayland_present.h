// The present step of the Wayland window: marked lines into a free buffer, and key_down.
#pragma once

namespace pscreen {

// The shared window layer's present_step hook: brings the marked lines to the window.
void wayland_present_step();
// Brings key_down up to the keys held, if they changed while the window has the focus.
void wayland_refresh_key_down();

}  // namespace pscreen
