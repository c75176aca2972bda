// The X11 window's events, and the update thread's wait for them.
#pragma once

#include <cstdint>

namespace pscreen {

// The shared window layer's handle_events hook: handles every pending event of the window.
void x11_handle_events();
// Returns when an event may be pending, after x11_wake, or after timeout_ms.
void x11_wait_events(int32_t timeout_ms);
// Ends the update thread's current or next x11_wait_events; callable from any thread.
void x11_wake();

}  // namespace pscreen
