// The seat's pointer: its events, the cursor, and the program's pointer requests.
#pragma once

struct wl_pointer;

namespace pscreen {

// Listens to the seat's pointer.
void wayland_attach_pointer(wl_pointer* pointer);
// Frees the cursor's image, if one was made.
void wayland_free_cursor();
// The shared window layer's apply_requests hook: the program's pointer, cursor and title requests.
void wayland_apply_requests();

}  // namespace pscreen
