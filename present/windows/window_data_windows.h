// State of the Windows window shared by the DirectX and GDI back ends.
#pragma once

#include "present/windows/win_api.h"

#include <cstdint>

namespace pscreen {

struct WindowsWindowData {
    HWND window;              // the window of the running back end, or null; created and destroyed on the update thread
    bool leave_tracked;       // the desktop will tell when the pointer leaves the window
    int32_t wheel_remainder;  // wheel movement short of a whole notch, from smooth wheels
    // The last place an absolute raw-input device reported, while the pointer is captured.
    bool absolute_known;
    LONG absolute_x;
    LONG absolute_y;
};

extern WindowsWindowData windows_window;

}  // namespace pscreen
