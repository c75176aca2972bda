// The captured pointer of the Wayland window: the pointer locked to the surface (pointer
// constraints) and its unaccelerated motion (relative pointer), the cursor hidden meanwhile.
// Without either protocol the compositor offers no capture, and the capture is never in force.
#pragma once

#include <cstdint>

struct wl_registry;

namespace pscreen {

// Binds the capture's globals as the registry offers them; true when interface was one of them.
bool wayland_capture_global(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
// Locks the pointer or lets it go as the capture request and the focus say (apply_requests).
void wayland_apply_capture();
// Drops the lock and the relative pointer (the window or the connection goes); a capture still
// wanted is taken again on the next window.
void wayland_capture_window_gone();
// Destroys the capture's globals (the connection goes).
void wayland_capture_disconnect();

}  // namespace pscreen
