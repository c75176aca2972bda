// The captured pointer of the Windows window: raw input from the mouse (unaccelerated, without
// bounds), the cursor clipped to the window's inside and hidden meanwhile.
#pragma once

#include "present/windows/win_api.h"

namespace pscreen {

// Registers for the mouse's raw input and clips the cursor, or undoes both, as the capture request
// and the focus say (apply_requests, lock held).
void windows_apply_capture();
// A WM_INPUT message: the mouse's motion while captured.
void windows_raw_input(LPARAM lparam);
// The window goes: the capture is let go, and taken again on the next window while still wanted.
void windows_capture_window_gone();
// The window's inside moved or changed size: the clip follows it while captured.
void windows_capture_reclip();

}  // namespace pscreen
