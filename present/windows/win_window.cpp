// The Windows side of the shared window layer.
#include "present/windows/win_window.h"

#include <windowsx.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "present/windows/win_capture.h"
#include "screen/graphics_context.h"
#include "screen/key_events.h"
#include "screen/presentation.h"
#include "screen/screen.h"
#include "screen/ticks.h"

namespace pscreen {

// Runs the Win32 window: registers its class, creates and destroys it, pumps its messages and
// turns them into the shared layer's pointer, key, paint and close events. Requests travel the
// other way through flags in window_state.pointer, which windows_apply_requests carries out on the
// current window. windows_window holds the handle and the small state kept between messages, such
// as the wheel remainder and the leave tracking. The class must be registered before a window is
// created, and the window destroyed before the class is unregistered.
WindowsWindowData windows_window{};

namespace {

// The high bit means held; the low bit is the toggle, so Caps Lock that is on but not pressed
// counts as up.
bool down(const BYTE* state, int key) { return (state[key] & 0x80) != 0; }

KeyKind kind_of(WPARAM key) {
    switch (key) {
        case VK_F10: return KeyKind::f10;
        case VK_MENU:
        case VK_LMENU:
        case VK_RMENU: return KeyKind::alt;
        case VK_RETURN: return KeyKind::enter;
        default: return KeyKind::other;
    }
}

KeyDownEvent current_key_event(WPARAM wparam, LPARAM lparam) {
    BYTE state[256];
    // Without a readable state all keys count as up, so the event carries no held modifiers.
    if (!GetKeyboardState(state)) std::memset(state, 0, sizeof state);
    return key_event_from_message(wparam, lparam, state);
}

// Whole notches of WHEEL_DELTA; the finer steps of smooth wheels add up until they make one.
int32_t wheel_notches(int32_t delta) {
    int32_t& remainder = windows_window.wheel_remainder;
    remainder += delta;
    // Division truncates toward zero, so both directions behave alike. Three steps of 50 give 0, 0
    // and 1 notches and leave 30; a step of -50 gives 0 and leaves -50.
    const int32_t notches = remainder / WHEEL_DELTA;
    remainder -= notches * WHEEL_DELTA;
    return notches;
}

// A pointer message's client position (in lparam).
void pointer_moved(HWND window, LPARAM lparam) {
    if (!windows_window.leave_tracked) {
        // Asked once per entry: the message that tells the pointer has left the window.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, 0};
        // A failed request leaves the flag false, so the next move asks again.
        windows_window.leave_tracked = TrackMouseEvent(&track) != 0;
    }
    // The GET_X and GET_Y macros keep the sign: during a drag the pointer may be left of or above
    // the client area, where a plain LOWORD would turn -5 into 65531.
    window_on_pointer_move(window_picture(window), GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam), true);
}

// While a button is held the window captures the pointer, so a drag that leaves it still sees
// its motion and the release (as X11's implicit grab does); the last release lets go.
void pointer_button(HWND window, LPARAM lparam, int32_t bit, bool pressed) {
    // The place is reported before the button, so the press or release belongs to where it
    // happened and not to the last move.
    pointer_moved(window, lparam);
    window_on_pointer_button(bit, pressed);
    if (pressed) SetCapture(window);
    else if (window_state.pointer.buttons == 0 && GetCapture() == window) ReleaseCapture();
}

// Capture taken away mid-drag (another window, the system): the buttons' releases will not come.
void capture_lost(HWND window, HWND new_owner) {
    // Pressing a second button calls SetCapture again for the same window; that is no loss, and
    // the first button must stay held.
    if (new_owner == window) return;
    for (const int32_t bit : {POINTER_LEFT, POINTER_RIGHT, POINTER_MIDDLE})
        if (window_state.pointer.buttons & bit) window_on_pointer_button(bit, false);
}

// The pointer's messages; true when the message was one of them.
bool pointer_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_MOUSEMOVE: pointer_moved(window, lparam); return true;
        case WM_MOUSELEAVE: {
            // The leave message ends the tracking, so the next move has to ask for it again.
            windows_window.leave_tracked = false;
            POINT at{};
            // WM_MOUSELEAVE carries no position, so the cursor itself is asked. The final false
            // reports the pointer as outside.
            GetCursorPos(&at);
            ScreenToClient(window, &at);
            window_on_pointer_move(window_picture(window), at.x, at.y, false);
            return true;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP: pointer_button(window, lparam, POINTER_LEFT, message == WM_LBUTTONDOWN); return true;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP: pointer_button(window, lparam, POINTER_RIGHT, message == WM_RBUTTONDOWN); return true;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP: pointer_button(window, lparam, POINTER_MIDDLE, message == WM_MBUTTONDOWN); return true;
        case WM_MOUSEWHEEL: window_on_pointer_wheel(wheel_notches(GET_WHEEL_DELTA_WPARAM(wparam))); return true;
        case WM_CAPTURECHANGED: capture_lost(window, reinterpret_cast<HWND>(lparam)); return true;
        default: return false;
    }
}

// The cursor over the window's client area: none while the program hides it.
HCURSOR client_cursor() {
    const WindowPointer& p = window_state.pointer;
    // A null cursor makes SetCursor show nothing.
    return p.cursor_hidden || p.captured ? nullptr : LoadCursorA(nullptr, IDC_ARROW);
}

}  // namespace

void windows_apply_requests() {
    WindowPointer& p = window_state.pointer;
    const HWND window = windows_window.window;
    // Returning here leaves the flags set, so requests made before the window exists wait for it.
    if (!window) return;
    // This comes before the cursor step because windows_apply_capture sets cursor_changed, which
    // is then handled in the same pass.
    if (p.capture_changed) windows_apply_capture();
    if (p.move_pending) {
        p.move_pending = false;
        int32_t x = 0, y = 0;
        // The target comes in client coordinates, computed from where the picture now lies;
        // SetCursorPos needs screen coordinates.
        window_pointer_target(window_picture(window), &x, &y);
        POINT at{x, y};
        ClientToScreen(window, &at);
        SetCursorPos(at.x, at.y);
    }
    if (p.cursor_changed) {
        p.cursor_changed = false;
        // Shown at once when the pointer is over the window; WM_SETCURSOR keeps it so.
        POINT at{};
        if (GetCursorPos(&at) && WindowFromPoint(at) == window) SetCursor(client_cursor());
    }
    if (p.title_changed) {
        p.title_changed = false;
        SetWindowTextA(window, window_state.title ? window_state.title : "");
    }
}

// ES_CONTINUOUS makes the request last until the same thread sets another one, so holding and
// releasing must happen on one thread.
void windows_hold_screen_saver() { SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED); }

void windows_release_screen_saver() { SetThreadExecutionState(ES_CONTINUOUS); }

int32_t windows_register_class() {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    // An OpenGL window keeps a device context of its own, so the context's settings last between
    // uses.
    if (open_asks(window_state.flags, SCREEN_OPENGL)) wc.style |= CS_OWNDC;
    wc.lpfnWndProc = window_procedure;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, PROGRAM_ICON_NAME);
    // A program without an icon resource of that name gets the system's standard icon.
    if (!wc.hIcon) wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = nullptr;  // the window is never erased by the desktop
    wc.lpszClassName = window_state.class_name;
    return RegisterClassA(&wc) != 0 ? 0 : -1;
}

// Windows refuses this while a window of the class still exists, so destroy_window comes first.
void windows_unregister_class() { UnregisterClassA(window_state.class_name, GetModuleHandleA(nullptr)); }

void windows_raise_priority() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    // windows_thread_end gives the fine timer back.
    windows_fine_timer(true);
}

// Must run on the thread that held the screen saver, since the execution state belongs to a
// thread.
void windows_thread_end() {
    windows_release_screen_saver();
    windows_fine_timer(false);
}

namespace {
// The thread that handles the window's messages, for a wake-up posted from the program's thread.
std::atomic<DWORD> message_thread{0};
}  // namespace

void windows_handle_events() {
    // Stored before the queue is drained, so windows_wake can reach this thread from the first
    // round on.
    message_thread.store(GetCurrentThreadId(), std::memory_order_relaxed);
    MSG message;
    // The null window also takes messages posted to the thread itself, such as the WM_NULL of
    // windows_wake.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// A timeout of -1 converts to INFINITE and waits until input or a message comes.
void windows_wait_events(int32_t timeout_ms) {
    // Also returns for messages already in the queue that an earlier look has seen.
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(timeout_ms), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void windows_wake() {
    // An empty message ends the wait; the next round of message handling drops it.
    if (const DWORD thread = message_thread.load(std::memory_order_relaxed)) PostThreadMessageA(thread, WM_NULL, 0, 0);
}

int32_t windows_start(const WindowHooks* hooks, const char* title, int32_t width, int32_t height, int32_t depth,
                      int32_t refresh_rate, int32_t flags) {
    window_state_clear();
    message_thread.store(0, std::memory_order_relaxed);  // the new update thread names itself
    return window_system_start(hooks, title, width, height, depth, refresh_rate, flags);
}

// Turns the planned client size into an outer window size. The frame is what AdjustWindowRect
// makes of an empty rectangle, so its left and top are negative. With a frame of {-8, -31, 8, 8}
// the extents are 8, 8, 31 and 8, and a client of 640x400 needs a window of 656x439.
WindowPlacement window_placement(ScaleSetting setting, int32_t width, int32_t height, const RECT& frame,
                                 const RECT& work_area) {
    const FrameExtents extents{-frame.left, frame.right, -frame.top, frame.bottom};
    const PixelRect area{work_area.left, work_area.top, work_area.right - work_area.left,
                         work_area.bottom - work_area.top};
    const WindowPlan plan = plan_window(setting, width, height, area, extents);
    WindowPlacement p;
    p.client_width = plan.client_width;
    p.client_height = plan.client_height;
    p.width = plan.client_width + (frame.right - frame.left);
    p.height = plan.client_height + (frame.bottom - frame.top);
    p.x = plan.frame_x;
    p.y = plan.frame_y;
    return p;
}

// Computes the picture's place afresh from the current client size, so painting and pointer
// positions agree after a resize. A null window counts as a client area of 0x0.
PixelRect window_picture(HWND window) {
    const WindowState& ws = window_state;
    RECT client{0, 0, 0, 0};
    if (window) GetClientRect(window, &client);
    return place_picture(ws.width, ws.shown_height, client.right - client.left, client.bottom - client.top,
                         ws.scale.mode != ScaleMode::fit);
}

// Compares with the caller's last place and then replaces it, so moved is true once for each
// change; a caller that ignores it will not be told again.
PixelRect client_picture(HWND window, PixelRect* last, bool* moved) {
    const PixelRect placed = window_picture(window);
    *moved = placed.x != last->x || placed.y != last->y || placed.width != last->width || placed.height != last->height;
    *last = placed;
    return placed;
}

// Blackens the client area around the picture and leaves the picture alone. For a picture of
// 640x480 at (80, 60) in a client of 800x600, the bars above and below are 60 high across the full
// width, and the side bars are 80 wide between y 60 and 540, so no two overlap.
void paint_bars(HWND window, PixelRect p) {
    RECT client{0, 0, 0, 0};
    if (!window || !GetClientRect(window, &client)) return;
    HDC dc = GetDC(window);
    if (!dc) return;
    const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT bars[] = {
        {0, 0, client.right, p.y},                           // above
        {0, p.y + p.height, client.right, client.bottom},    // below
        {0, p.y, p.x, p.y + p.height},                       // left
        {p.x + p.width, p.y, client.right, p.y + p.height},  // right
    };
    // A picture that touches or passes a client edge gives an empty or reversed rectangle there,
    // which is skipped.
    for (const RECT& bar : bars)
        if (bar.right > bar.left && bar.bottom > bar.top) FillRect(dc, &bar, black);
    ReleaseDC(window, dc);
}

HWND create_framed_window(bool with_maximize) {
    const WindowState& ws = window_state;
    DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_VISIBLE;
    if (with_maximize) style |= WS_MAXIMIZEBOX;
    RECT frame{0, 0, 0, 0};
    // Growing an empty rectangle yields just the frame's thickness; the style must be the one the
    // window is created with.
    AdjustWindowRect(&frame, style, FALSE);
    // The whole primary screen stands in when the work area cannot be read or is empty.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT desktop_work;
    if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &desktop_work, 0) && desktop_work.right > desktop_work.left &&
        desktop_work.bottom > desktop_work.top)
        work = desktop_work;
    const WindowPlacement p = window_placement(ws.scale, ws.width, ws.shown_height, frame, work);
    // Windows sends messages to window_procedure inside this call, while windows_window.window is
    // still null. Message handlers should use the handle they are given or test the stored one, as
    // windows_capture_reclip does.
    windows_window.window = CreateWindowExA(0, ws.class_name, ws.title ? ws.title : "", style, p.x, p.y, p.width,
                                            p.height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    return windows_window.window;
}

HWND create_fullscreen_window() {
    const WindowState& ws = window_state;
    // A popup without a frame has a client area as large as the window, here the primary screen.
    windows_window.window = CreateWindowExA(0, ws.class_name, ws.title ? ws.title : "", WS_POPUP | WS_VISIBLE, 0, 0,
                                            GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                                            nullptr, GetModuleHandleA(nullptr), nullptr);
    return windows_window.window;
}

void destroy_window() {
    // The handle is cleared first, so messages sent during the destruction find no current window
    // and a second call does nothing.
    const HWND window = std::exchange(windows_window.window, nullptr);
    windows_window.leave_tracked = false;  // a new window is tracked anew
    if (!window) return;
    // The clip and the raw input would otherwise outlast the window they were made for.
    windows_capture_window_gone();
    // Destroying a visible window hides it first, and a desktop may wait for a window manager to
    // confirm the hiding (Wine without one waits two seconds). With its visible bit cleared the
    // window is simply destroyed, which removes it from the screen at once.
    SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) & ~WS_VISIBLE);
    // DestroyWindow works just on the thread that created the window.
    DestroyWindow(window);
}

// Builds the flags from a 256-byte keyboard state. The generic Alt and Ctrl codes count as the
// left key, while Shift has one flag for either side. The extended bit comes from the message, as
// the state does not hold it.
KeyModifiers modifiers_from_state(const BYTE* state, bool extended) {
    KeyModifiers m = 0;
    if (down(state, VK_RMENU)) m |= MOD_RIGHT_ALT;
    if (down(state, VK_MENU) || down(state, VK_LMENU)) m |= MOD_LEFT_ALT;
    if (down(state, VK_RCONTROL)) m |= MOD_RIGHT_CTRL;
    if (down(state, VK_CONTROL) || down(state, VK_LCONTROL)) m |= MOD_LEFT_CTRL;
    if (down(state, VK_SHIFT) || down(state, VK_LSHIFT) || down(state, VK_RSHIFT)) m |= MOD_SHIFT;
    if (extended) m |= MOD_EXTENDED;
    return m;
}

// Unpacks a key message: the low 16 bits of lparam are the repeat count, bits 16 to 23 the scan
// code and bit 24 the extended mark. So 0x01480001 is one press of scan 0x48, extended: the Up
// arrow. The keyboard state is passed in, so the result does not depend on a hidden read of it
// here.
KeyDownEvent key_event_from_message(WPARAM wparam, LPARAM lparam, const BYTE* state) {
    KeyDownEvent e{};
    const auto bits = static_cast<uint32_t>(lparam);
    e.key = static_cast<uint32_t>(wparam);
    e.kind = kind_of(wparam);
    e.scan = static_cast<uint8_t>((bits >> 16) & 0xFF);
    e.repeat = static_cast<uint16_t>(bits & 0xFFFF);
    e.modifiers = modifiers_from_state(state, ((bits >> 24) & 1) != 0);
    // The low word is the key's unshifted character, and the top bit marks a dead key.
    const UINT mapped = MapVirtualKeyA(static_cast<UINT>(wparam), MAPVK_VK_TO_CHAR);
    const UINT base = mapped & 0xFFFF;
    // The field holds one byte; a character above 0xFF is reported as 0 and not cut to a wrong
    // one.
    e.base = base <= 0xFF ? static_cast<uint8_t>(base) : 0;
    // Translating a dead key would consume or double the layout's pending accent.
    if ((mapped & 0x80000000u) != 0) return e;
    WORD out[2] = {0, 0};
    // A result of 1 means exactly one character. With no character, or two, produced stays 0.
    if (ToAscii(static_cast<UINT>(wparam), e.scan, state, out, 0) == 1)
        e.produced = static_cast<uint8_t>(out[0] & 0xFF);
    return e;
}

// Goes from the system's ANSI code page through Unicode, because the same byte means different
// characters in different code pages. Under code page 1252, byte 0xE4 becomes U+00E4 before it is
// looked up. Values above 0xFF pass unchanged, and a byte that does not convert becomes a question
// mark.
uint32_t ansi_character_to_cp437(WPARAM character) {
    if (character > 0xFF) return static_cast<uint32_t>(character);
    const char byte = static_cast<char>(character);
    wchar_t wide = 0;
    if (MultiByteToWideChar(CP_ACP, 0, &byte, 1, &wide, 1) != 1) return '?';
    return unicode_to_cp437(static_cast<char32_t>(wide));
}

// Every key of the 101/102-key keyboard by its set-1 scan code. E0 keys share the row of the
// scan code they are sent with, as DirectInput's state folds them, so both back ends agree.
// clang-format off
const ScanKeyRow KEY_STATE_TABLE[KEY_STATE_ROWS] = {
    {0x01, VK_ESCAPE, 0},        {0x02, '1', 0},
    {0x03, '2', 0},              {0x04, '3', 0},
    {0x05, '4', 0},              {0x06, '5', 0},
    {0x07, '6', 0},              {0x08, '7', 0},
    {0x09, '8', 0},              {0x0A, '9', 0},
    {0x0B, '0', 0},              {0x0C, VK_OEM_MINUS, 0},
    {0x0D, VK_OEM_PLUS, 0},      {0x0E, VK_BACK, 0},
    {0x0F, VK_TAB, 0},           {0x10, 'Q', 0},
    {0x11, 'W', 0},              {0x12, 'E', 0},
    {0x13, 'R', 0},              {0x14, 'T', 0},
    {0x15, 'Y', 0},              {0x16, 'U', 0},
    {0x17, 'I', 0},              {0x18, 'O', 0},
    {0x19, 'P', 0},              {0x1A, VK_OEM_4, 0},
    {0x1B, VK_OEM_6, 0},         {0x1C, VK_RETURN, 0},
    {0x1D, VK_LCONTROL, VK_RCONTROL}, {0x1E, 'A', 0},
    {0x1F, 'S', 0},              {0x20, 'D', 0},
    {0x21, 'F', 0},              {0x22, 'G', 0},
    {0x23, 'H', 0},              {0x24, 'J', 0},
    {0x25, 'K', 0},              {0x26, 'L', 0},
    {0x27, VK_OEM_1, 0},         {0x28, VK_OEM_7, 0},
    {0x29, VK_OEM_3, 0},         {0x2A, VK_LSHIFT, 0},
    {0x2B, VK_OEM_5, 0},         {0x2C, 'Z', 0},
    {0x2D, 'X', 0},              {0x2E, 'C', 0},
    {0x2F, 'V', 0},              {0x30, 'B', 0},
    {0x31, 'N', 0},              {0x32, 'M', 0},
    {0x33, VK_OEM_COMMA, 0},     {0x34, VK_OEM_PERIOD, 0},
    {0x35, VK_OEM_2, VK_DIVIDE}, {0x36, VK_RSHIFT, 0},
    {0x37, VK_MULTIPLY, VK_SNAPSHOT}, {0x38, VK_LMENU, VK_RMENU},
    {0x39, VK_SPACE, 0},         {0x3A, VK_CAPITAL, 0},
    {0x3B, VK_F1, 0},            {0x3C, VK_F2, 0},
    {0x3D, VK_F3, 0},            {0x3E, VK_F4, 0},
    {0x3F, VK_F5, 0},            {0x40, VK_F6, 0},
    {0x41, VK_F7, 0},            {0x42, VK_F8, 0},
    {0x43, VK_F9, 0},            {0x44, VK_F10, 0},
    {0x45, VK_NUMLOCK, VK_PAUSE}, {0x46, VK_SCROLL, 0},
    {0x47, VK_NUMPAD7, VK_HOME}, {0x48, VK_NUMPAD8, VK_UP},
    {0x49, VK_NUMPAD9, VK_PRIOR}, {0x4A, VK_SUBTRACT, 0},
    {0x4B, VK_NUMPAD4, VK_LEFT}, {0x4C, VK_NUMPAD5, VK_CLEAR},
    {0x4D, VK_NUMPAD6, VK_RIGHT}, {0x4E, VK_ADD, 0},
    {0x4F, VK_NUMPAD1, VK_END},  {0x50, VK_NUMPAD2, VK_DOWN},
    {0x51, VK_NUMPAD3, VK_NEXT}, {0x52, VK_NUMPAD0, VK_INSERT},
    {0x53, VK_DECIMAL, VK_DELETE}, {0x56, VK_OEM_102, 0},
    {0x57, VK_F11, 0},           {0x58, VK_F12, 0},
};
// clang-format on

void key_down_from_keyboard_state(const BYTE* state, uint8_t* key_down) {
    // The caller's array must hold 128 bytes; scan codes without a row in the table read as up.
    std::memset(key_down, 0, 128);
    for (const ScanKeyRow& row : KEY_STATE_TABLE) {
        // Two keys can share one entry: 0x48 is down while keypad 8 or the Up arrow is held. An
        // other_key of 0 means there is no second key.
        const bool is_down = down(state, row.key) || (row.other_key != 0 && down(state, row.other_key));
        key_down[row.scan] = is_down ? 1 : 0;
    }
}

// Gives a key's scan code from 0x01 to 0x7F, plus 0x100 for an extended key, or 0 when there is
// none. Keypad 8 gives 0x48 and the Up arrow 0x148, so they stay apart here, unlike in
// KEY_STATE_TABLE.
int32_t key_message_scan(WPARAM virtual_key, LPARAM lparam) {
    // Pause and Num Lock both arrive with scan 0x45, and Windows puts the extended mark on Num
    // Lock. Both are therefore settled by virtual key before the bits are read.
    if (virtual_key == VK_PAUSE) return 0x145;
    if (virtual_key == VK_NUMLOCK) return 0x45;
    int32_t scan = static_cast<int32_t>((lparam >> 16) & 0xFF);
    const bool extended = (lparam >> 24) & 1;
    // Synthesized key messages may carry no scan code; the keyboard layout then supplies it.
    if (scan == 0) scan = static_cast<int32_t>(MapVirtualKeyA(static_cast<UINT>(virtual_key), MAPVK_VK_TO_VSC) & 0xFF);
    if (scan == 0 || scan >= 0x80) return 0;
    return scan + (extended ? 0x100 : 0);
}

void key_message_events(UINT message, WPARAM wparam, LPARAM lparam) {
    constexpr int MAX_EVENTS_PER_MESSAGE = 64;
    const int32_t scan = key_message_scan(wparam, lparam);
    if (message == WM_KEYUP || message == WM_SYSKEYUP) key_event_up(scan, ticks_ms());
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN) return;
    // One message can stand for several repeats. A count of 0 still gives one press, 3 gives
    // three, and 500 is cut to 64 so that one message cannot flood the key events.
    const int count = std::clamp(static_cast<int>(lparam & 0xFFFF), 1, MAX_EVENTS_PER_MESSAGE);
    for (int i = 0; i < count; ++i) key_event_down(scan, ticks_ms());
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Pointer messages end here and never reach the default handling.
    if (pointer_message(window, message, wparam, lparam)) return 0;
    // Runs before the switch, so presses and releases are recorded even when on_key_down or
    // on_system_key_down then consumes the message.
    key_message_events(message, wparam, lparam);
    switch (message) {
        case WM_SETCURSOR:
            // Outside the client area the default handling picks the cursor, such as the sizing
            // arrows on the frame.
            if (LOWORD(lparam) == HTCLIENT) {
                SetCursor(client_cursor());
                return TRUE;
            }
            break;
        case WM_ACTIVATEAPP: window_on_activate(wparam != 0); break;
        // Goes on to DefWindowProcA, which Windows needs to clean up after raw input.
        case WM_INPUT: windows_raw_input(lparam); break;
        case WM_MOVE:
        case WM_SIZE: windows_capture_reclip(); break;
        case WM_PAINT: window_on_paint(); break;      // the default handling validates the window
        case WM_CLOSE: on_close_request(); return 0;  // the window stays until the screen closes
        case WM_SYSCOMMAND:
            // Windows uses the low four bits of wparam itself, so they are masked off before
            // comparing. When the switch request is not taken, the window maximizes in the
            // ordinary way.
            if ((wparam & 0xFFF0) == SC_MAXIMIZE && window_on_switch_request()) return 0;
            break;
        case WM_KEYDOWN:
            if (on_key_down(current_key_event(wparam, lparam))) return 0;
            break;
        // Keys left to default_processing must reach DefWindowProcA, which provides system keys
        // such as Alt+F4.
        case WM_SYSKEYDOWN:
            switch (on_system_key_down(current_key_event(wparam, lparam),
                                       window_state.focused.load(std::memory_order_relaxed))) {
                // Unlike the maximize command, the key is consumed whether or not the switch is
                // taken.
                case SystemKeyResult::switch_request: window_on_switch_request(); return 0;
                case SystemKeyResult::handled: return 0;
                case SystemKeyResult::default_processing: break;
            }
            break;
        // The low word of lparam is the repeat count, passed along so that one message can stand
        // for several characters.
        case WM_CHAR: on_character(ansi_character_to_cp437(wparam), static_cast<uint16_t>(lparam & 0xFFFF)); break;
        default: break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace pscreen
