// The compositor's events, and the update thread's wait for them.
#pragma once

#include <cstdint>

namespace pscreen {

// The shared window layer's handle_events hook: dispatches every pending event.
void wayland_handle_events();
// Returns when the compositor may have sent events, after wayland_wake, or after timeout_ms.
void wayland_wait_events(int32_t timeout_ms);
// Ends the update thread's current or next wayland_wait_events; callable from any thread.
void wayland_wake();
// Once the connection is lost, queues the close request that lets the program end normally (only
// once); true when it is lost.
bool wayland_note_loss();

}  // namespace pscreen
