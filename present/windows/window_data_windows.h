// State of the Windows window shared by the DirectX and GDI back ends.
#pragma once

#include "present/windows/win_api.h"

struct WindowsWindowData {
    HWND window;  // the window of the running back end, or null; created and destroyed on the update thread
};

extern WindowsWindowData windows_window;
