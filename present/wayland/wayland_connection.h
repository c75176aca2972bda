// The connection to the compositor, its globals and the seat's keyboard.
#pragma once

#include <cstdint>

namespace pscreen {

// Connects and binds the globals (once per back end); false when no compositor can be reached or
// it offers no shell window with shared-memory buffers.
bool wayland_connect();
// Closes the connection and whatever was bound through it; the update thread's last act.
void wayland_disconnect();
// Dispatches events until done() holds, waiting at most ms; false when the connection failed or
// the time ran out.
bool wayland_dispatch_until(bool (*done)(), int ms);
// A monotonic clock for the auto-repeat.
int64_t wayland_now_ms();

}  // namespace pscreen
