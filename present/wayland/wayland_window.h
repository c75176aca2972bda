// The Wayland window: its surface and shell roles, and its size.
#pragma once

#include <cstdint>

namespace pscreen {

// The shared window layer's window_start and window_stop hooks.
int32_t wayland_window_start();
void wayland_window_stop();
// The driver row's drawable_size: the window's buffers, in pixels.
void wayland_drawable_size(int32_t* width, int32_t* height);

}  // namespace pscreen
