// The Windows window's pointer capture; see win_capture.h.
#include "present/windows/win_capture.h"

#include "present/window_system.h"
#include "present/windows/window_data_windows.h"

namespace pscreen {

namespace {

// Takes the mouse for the window and gives it back. Raw input and the cursor clip are set up and
// undone as a pair, and the pointer's captured flag records which state holds.
// windows_apply_capture moves between the two states, and windows_raw_input passes on the motion,
// using the last absolute place kept in windows_window.
constexpr USHORT GENERIC_DESKTOP = 0x01;
constexpr USHORT MOUSE_USAGE = 0x02;

bool register_raw(HWND window) {
    RAWINPUTDEVICE device{GENERIC_DESKTOP, MOUSE_USAGE, 0, window};
    return RegisterRawInputDevices(&device, 1, sizeof device) != FALSE;
}

void unregister_raw() {
    // Removal goes by usage, and RIDEV_REMOVE needs a null window.
    RAWINPUTDEVICE device{GENERIC_DESKTOP, MOUSE_USAGE, RIDEV_REMOVE, nullptr};
    RegisterRawInputDevices(&device, 1, sizeof device);
}

void clip_to_inside(HWND window) {
    RECT inside{};
    GetClientRect(window, &inside);
    // ClipCursor wants screen coordinates; the count of 2 maps the rectangle as its two corner
    // points.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&inside), 2);
    ClipCursor(&inside);
    // The pointer starts from the middle, away from the clip's edges.
    SetCursorPos((inside.left + inside.right) / 2, (inside.top + inside.bottom) / 2);
}

}  // namespace

void windows_apply_capture() {
    WindowPointer& p = window_state.pointer;
    const HWND window = windows_window.window;
    const bool due = window_capture_due() && window && GetForegroundWindow() == window;
    if (due && !p.captured) {
        // On failure captured stays false and the cursor stays free, so a later call can try
        // again.
        if (!register_raw(window)) return;
        clip_to_inside(window);
        // A place from an earlier capture would show up as one large jump.
        windows_window.absolute_known = false;
        p.captured = true;
    } else if (!due && p.captured) {
        unregister_raw();
        ClipCursor(nullptr);
        p.captured = false;
    }
    p.cursor_changed = true;  // hidden while captured
}

void windows_raw_input(LPARAM lparam) {
    RAWINPUT raw{};
    UINT size = sizeof raw;
    if (GetRawInputData(reinterpret_cast<HRAWINPUT>(lparam), RID_INPUT, &raw, &size, sizeof(RAWINPUTHEADER)) ==
            static_cast<UINT>(-1) ||
        raw.header.dwType != RIM_TYPEMOUSE)
        return;
    const RAWMOUSE& mouse = raw.data.mouse;
    if (!(mouse.usFlags & MOUSE_MOVE_ABSOLUTE)) {
        window_on_pointer_motion(mouse.lLastX, mouse.lLastY);
        return;
    }
    // A device that reports places (a remote desktop, a tablet): the motion is their difference.
    WindowsWindowData& w = windows_window;
    // Places 1000 and then 1010 give a motion of 10; the first place after a capture starts gives
    // none and is just remembered.
    if (w.absolute_known) window_on_pointer_motion(mouse.lLastX - w.absolute_x, mouse.lLastY - w.absolute_y);
    w.absolute_x = mouse.lLastX;
    w.absolute_y = mouse.lLastY;
    w.absolute_known = true;
}

void windows_capture_window_gone() {
    WindowPointer& p = window_state.pointer;
    if (p.captured) {
        unregister_raw();
        ClipCursor(nullptr);
    }
    p.captured = false;
    // windows_apply_requests looks at the capture when this flag is set, so a capture still wanted
    // is taken up on the next window.
    p.capture_changed = p.capture_wanted;
}

void windows_capture_reclip() {
    if (window_state.pointer.captured && windows_window.window) clip_to_inside(windows_window.window);
}

}  // namespace pscreen
