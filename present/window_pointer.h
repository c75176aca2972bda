// The mouse of the shared window layer: the pointer as the window's events report it, kept in page
// pixels, and the program's requests (move the pointer, hide the cursor, retitle the window) that
// the thread owning the window carries out. Every platform reports and applies through these.
#pragma once

#include <cstdint>

#include "present/scale.h"

namespace pscreen {

// Button bits of the pointer state.
inline constexpr int32_t POINTER_LEFT = 1;
inline constexpr int32_t POINTER_RIGHT = 2;
inline constexpr int32_t POINTER_MIDDLE = 4;

// Guarded by the presentation lock; part of the window state, reset with it at each start.
struct WindowPointer {
    int32_t x;  // page pixel under the pointer, or the nearest edge pixel when it is beside the picture
    int32_t y;
    bool inside;      // over the picture
    int32_t buttons;  // POINTER_* bits held
    int32_t wheel;    // running count, +1 per notch away from the user
    // Presses not yet read: a click shorter than the program's polling still reads as held once,
    // at the place of the first of them.
    int32_t pressed;
    int32_t press_x;
    int32_t press_y;
    bool press_inside;

    // Requests of the program's thread, carried out by the hooks' apply_requests.
    bool move_pending;
    int32_t move_x;  // page pixel to move the pointer onto
    int32_t move_y;
    bool cursor_hidden;  // the program's wish; kept across windows of one start
    bool cursor_changed;
    bool title_changed;

    // The capture: the program's wish, whether the back end holds it (it does only while the
    // window has the focus), and the motion it reported meanwhile, in device units.
    bool capture_wanted;
    bool capture_changed;  // for apply_requests: grab or let go as wanted and focused say
    bool captured;
    int64_t motion_x;
    int64_t motion_y;
};

// Driver row fields of the windowed back ends; the caller holds the presentation lock.
// The pointer in page pixels, wheel count and buttons; 0 over the picture, 1 elsewhere. Buttons
// pressed since the last read count as held in this read, which then reports where the first of
// them was pressed.
int32_t window_read_pointer(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons);
// Asks for the pointer on page pixel x, y (both 0 or more; clamped to the page, else no move) and
// for the cursor shown (1) or hidden (0) over the window (other values keep it).
void window_move_pointer(int32_t x, int32_t y, int32_t cursor_visible);
// Asks for window_title as the window's title.
void window_set_title(const char* title);
// Asks for the pointer captured (on) or let go; apply_requests carries it out.
void window_capture_pointer(bool on);
// Takes the motion since the last read (clamped to int32); 1 while the capture is in force.
int32_t window_read_motion(int32_t* dx, int32_t* dy);

// The same two for a back end whose window belongs to the program's thread (OpenGL): the request
// is carried out at once, through the hooks' apply_requests.
void window_move_pointer_now(int32_t x, int32_t y, int32_t cursor_visible);
void window_set_title_now(const char* title);
void window_capture_pointer_now(bool on);

// Pointer events, called from handle_events with the lock held. A client-area position (x, y) of
// a window showing the picture at placed; in_window is false once the pointer has left the window.
void window_on_pointer_move(PixelRect placed, int32_t x, int32_t y, bool in_window);
// A button (POINTER_* bit) pressed or released.
void window_on_pointer_button(int32_t bit, bool pressed);
// The wheel turned by notches (positive away from the user).
void window_on_pointer_wheel(int32_t notches);
// Relative motion of the captured pointer, in device units; nothing while not captured.
void window_on_pointer_motion(int32_t dx, int32_t dy);
// What the back end's apply_requests does with a capture request: true when it is to hold the
// capture now (wanted, and the window has the focus). Clears capture_changed; the back end sets
// captured when it has the grab.
bool window_capture_due();

// The client-area position for the pending move onto a page pixel, in a window showing the picture
// at placed: the centre of what shows that pixel.
void window_pointer_target(PixelRect placed, int32_t* x, int32_t* y);

}  // namespace pscreen
