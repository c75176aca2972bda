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
// An OpenGL screen's retrace wait, on the program's thread: the display's clock forgotten (at the
// start), and a sleep to the start of the clock's next refresh.
void windows_retrace_clock_start();
void windows_sleep_to_next_refresh();
// The timer resolution of the thread that presents (the update thread, or an OpenGL screen's
// program thread): fine while it runs (its waits for a refresh then end on time), the system's
// again at its end; each end matches a start.
void windows_fine_timer(bool fine);

}  // namespace pscreen
