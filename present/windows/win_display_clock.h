// The display's clock for the Windows update thread: the compositor's vertical blank where it
// keeps time, else a steady grid at the display's rate; one present step per refresh.
#pragma once

#include <cstdint>

namespace pscreen {

// A new window (update thread): the display's rate from its settings, the pacing forgotten.
void windows_pacing_start();
// The display_wait_ms hook of the DirectX and GDI rows: 0 when the display can take a frame.
int32_t windows_display_wait_ms();
// Called by each present step as it ends; changed_window: it put changed lines in the window.
void windows_present_stepped(bool changed_window);
// The update thread's timer resolution: fine while the thread runs (waits for a refresh then end
// on time), the system's again at its end.
void windows_fine_timer(bool fine);

}  // namespace pscreen
