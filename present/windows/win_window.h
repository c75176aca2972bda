// The Windows side of the shared window layer: class, geometry, screen saver, the window
// procedure and the reduction of key messages to the key-translation model.
#pragma once

#include "present/windows/win_api.h"

#include <cstdint>

#include "input/key_translate.h"

// The window of the running back end, or null; created and destroyed on the update thread.
extern HWND main_window;

// The program's own icon resource, used for the window class when the build supplies one.
inline constexpr const char PROGRAM_ICON_NAME[] = "PROGRAM_ICON";

// Fills the platform hooks of window_state (class, screen saver, priority, event pump) and the
// palette flag; a back end calls it after window_state_clear.
void install_window_platform_hooks();

// The hooks that distinguish one window-thread back end from another.
struct BackEndHooks {
    int32_t (*window_start)();
    void (*window_stop)();
    void (*window_paint)();
    void (*present_step)();
};
// The start shared by DirectX and GDI: clears the window state, refuses OpenGL screens (-1),
// installs the platform and back-end hooks and starts the shared window layer (depth at least 8).
int32_t common_start(const BackEndHooks& hooks, const char* title, int32_t width, int32_t height, int32_t depth,
                     int32_t refresh_rate, int32_t flags);

// Where a window of the given client size goes on a desktop: the outer size adds the frame that
// AdjustWindowRect reports (frame = the adjusted rectangle of a 0,0-based client rectangle), and
// the position centres it, halved by arithmetic shift so an oversized window is rounded down.
struct WindowPlacement {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
WindowPlacement window_placement(int32_t client_width, int32_t client_height, const RECT& frame,
                                 int32_t desktop_width, int32_t desktop_height);

// Creates the visible framed window of window_state's size and title, centred on the desktop;
// with_maximize adds the maximise box (the full-screen request). Null on failure.
HWND create_framed_window(bool with_maximize);
// Creates a visible frameless pop-up covering the whole desktop. Null on failure.
HWND create_fullscreen_window();
// Destroys main_window, if any, and forgets it.
void destroy_main_window();

// KeyModifiers from a 256-byte keyboard state (high bit = down) and the message's extended bit.
KeyModifiers modifiers_from_state(const BYTE* state, bool extended);
// The key-translation event for a WM_KEYDOWN / WM_SYSKEYDOWN, with the given keyboard state: scan
// code and extended bit from lParam, produced character through the layout unless the key is dead.
KeyDownEvent key_event_from_message(WPARAM wparam, LPARAM lparam, const BYTE* state);
// A character of a WM_CHAR in the ANSI code page as code page 437; values above 255 pass through.
uint32_t ansi_character_to_cp437(WPARAM character);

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
