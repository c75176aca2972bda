// The Windows side of the shared window layer: class, geometry, screen saver, the window
// procedure and the reduction of key messages to the key-translation model.
#pragma once

#include "present/windows/win_api.h"

#include <cstdint>

#include "input/key_translate.h"
#include "present/scale.h"
#include "present/window_system.h"
#include "present/windows/win_display_clock.h"
#include "present/windows/window_data_windows.h"

namespace pscreen {

// The program's own icon resource, used for the window class when the build supplies one.
inline constexpr const char PROGRAM_ICON_NAME[] = "PROGRAM_ICON";

// The platform's part of every Windows back end's hooks row.
// The slot flag that keeps a palette entry from being shared with other programs.
inline constexpr uint8_t PALETTE_NO_SHARING = PC_NOCOLLAPSE;
// Handles every pending message of the update thread's windows.
void windows_handle_events();
// The display stays on, and so the screen saver off, while the update thread asks for it; Windows
// drops the request with the thread, so no ending of the program leaves a desktop setting changed.
void windows_hold_screen_saver();
// Ends the request before the thread does, for desktops that would keep it a little longer.
void windows_release_screen_saver();
// Returns when a message may be waiting for the update thread, or after timeout_ms.
void windows_wait_events(int32_t timeout_ms);
// Ends the update thread's current or next windows_wait_events.
void windows_wake();
// Registers and unregisters the window class named in window_state; 0 = registered.
int32_t windows_register_class();
void windows_unregister_class();
// Carries out the program's pointer, cursor and title requests on the window (the shared layer's
// apply_requests hook; the OpenGL back end calls it on the program's thread).
void windows_apply_requests();
// Raises the update thread above the program's thread, and makes its timer fine (its waits for
// the display's next refresh end on time).
void windows_raise_priority();
// The update thread's last act: the screen saver and the timer are the system's again.
void windows_thread_end();

// The hooks row of a back end with an update thread in a window of this class (DirectX, GDI):
// hooks, with the waits, the display's pacing, class, priority and screen-saver hooks of the
// shared window set where it leaves them null, and palette slots that are not shared. Its present
// step calls windows_present_stepped as it ends and frame_shown once the frame is in the window.
constexpr WindowHooks threaded_windows_hooks(WindowHooks hooks) {
    if (!hooks.wait_events) hooks.wait_events = windows_wait_events;
    if (!hooks.wake) hooks.wake = windows_wake;
    if (!hooks.thread_end) hooks.thread_end = windows_thread_end;
    if (!hooks.display_wait_ms) hooks.display_wait_ms = windows_display_wait_ms;
    if (!hooks.apply_requests) hooks.apply_requests = windows_apply_requests;
    if (!hooks.register_class) hooks.register_class = windows_register_class;
    if (!hooks.unregister_class) hooks.unregister_class = windows_unregister_class;
    if (!hooks.raise_priority) hooks.raise_priority = windows_raise_priority;
    if (!hooks.hold_screen_saver) hooks.hold_screen_saver = windows_hold_screen_saver;
    hooks.palette_entry_flags = PALETTE_NO_SHARING;
    return hooks;
}

// The start shared by DirectX and GDI: clears the window state and starts the shared window layer
// with the back end's hooks row.
int32_t windows_start(const WindowHooks* hooks, const char* title, int32_t width, int32_t height, int32_t depth,
                      int32_t refresh_rate, int32_t flags);

// Where a window for a picture of width x height goes on a desktop under the scale setting: the
// scale rules' plan for the work area and the frame that AdjustWindowRect reports (frame = the
// adjusted rectangle of a 0,0-based client rectangle), the whole frame inside the work area.
struct WindowPlacement {
    int32_t x;  // the outer window
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t client_width;
    int32_t client_height;
};
WindowPlacement window_placement(ScaleSetting setting, int32_t width, int32_t height, const RECT& frame,
                                 const RECT& work_area);

// Where the picture goes in the window's client area now, by the scale rules (integer factors
// unless the setting is fit); empty without a window.
PixelRect window_picture(HWND window);
// The same, and whether that differs from last (which is then updated).
PixelRect client_picture(HWND window, PixelRect* last, bool* moved);
// Paints the client area around the picture black.
void paint_bars(HWND window, PixelRect picture);

// Creates the visible framed, resizable window of window_state's title, sized and placed by the
// scale rules in the desktop's work area; with_maximize adds the maximise box (the full-screen
// request). Null on failure.
HWND create_framed_window(bool with_maximize);
// Creates a visible frameless pop-up covering the whole desktop. Null on failure.
HWND create_fullscreen_window();
// Destroys the window, if any, and forgets it.
void destroy_window();

// KeyModifiers from a 256-byte keyboard state (high bit = down) and the message's extended bit.
KeyModifiers modifiers_from_state(const BYTE* state, bool extended);
// The key-translation event for a WM_KEYDOWN / WM_SYSKEYDOWN, with the given keyboard state: scan
// code and extended bit from lParam, produced character through the layout unless the key is dead.
KeyDownEvent key_event_from_message(WPARAM wparam, LPARAM lparam, const BYTE* state);
// A character of a WM_CHAR in the ANSI code page as code page 437; values above 255 pass through.
uint32_t ansi_character_to_cp437(WPARAM character);
// The scan code of a key message's key for the key events (lparam's scan code, 0x100 + code with
// its extended bit; Pause 0x145, Num Lock 0x45, which Windows reports the other way round; the
// virtual key's code where the message carries none); 0 for a key without one.
int32_t key_message_scan(WPARAM virtual_key, LPARAM lparam);
// A key message's key events: a WM_KEYDOWN or WM_SYSKEYDOWN's press or repeats (its repeat count,
// at most 64), before its translation; a WM_KEYUP or WM_SYSKEYUP's release. Other messages: nothing.
void key_message_events(UINT message, WPARAM wparam, LPARAM lparam);

// One row of the scan-code table behind key_down: a scan code and one or two virtual keys.
struct ScanKeyRow {
    uint8_t scan;
    uint8_t key;
    uint8_t other_key;  // 0 when the scan code has a single virtual key
};
inline constexpr int KEY_STATE_ROWS = 86;
extern const ScanKeyRow KEY_STATE_TABLE[KEY_STATE_ROWS];
// Writes all 128 bytes of key_down from a 256-byte keyboard state through KEY_STATE_TABLE.
void key_down_from_keyboard_state(const BYTE* state, uint8_t* key_down);

// The window procedure shared by the DirectX and GDI windows.
LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace pscreen
