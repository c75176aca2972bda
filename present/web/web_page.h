// The entry points the page script calls on the browser's main thread (exported, C names). Each
// takes the presentation lock for its few steps, as the update thread of the desktop back ends
// does for a tick: the program's thread holds it only for one drawing operation at a time.
#pragma once

#include <cstdint>

#include "present/web/window_data_web.h"

namespace pscreen {

extern "C" {
// One frame: converts what changed on the visible page into the picture and says where; carries
// out the title and cursor requests. The record stays valid until the next call. When it says
// idle, the page waits on its wake word before asking again.
// indexed: the page looks colours up itself (WebGL) and takes palette indices where the screen has
// them; otherwise, and for screens of 16 or 32 bits, RGBA.
WebFrame* pscreen_web_frame(int32_t indexed);
// A key-down: code and key are KeyboardEvent.code and .key (UTF-8), modifiers the KeyModifiers
// bits; queued also before the program shows its screen. Returns 1 for a switch request
// (Alt+Enter), which the page carries out itself.
int32_t pscreen_web_key_down(const char* code, const char* key, uint32_t modifiers, int32_t repeat);
// A key-up: the key is no longer held.
void pscreen_web_key_up(const char* code);
// The pointer at (x, y) in device pixels from the canvas's top-left corner, which shows the page
// in a box of box_width x box_height device pixels; inside is 0 once the pointer has left it.
void pscreen_web_pointer_move(int32_t x, int32_t y, int32_t box_width, int32_t box_height, int32_t inside);
// A button (1 left, 2 right, 4 middle) pressed (1) or released (0).
void pscreen_web_pointer_button(int32_t bit, int32_t pressed);
// The wheel turned by notches, positive away from the user.
void pscreen_web_wheel(int32_t notches);
// The pointer lock began (1) or ended (0): the capture is in force while it holds.
void pscreen_web_capture_state(int32_t locked);
// Motion of the locked pointer (MouseEvent.movementX and movementY, in CSS pixels).
void pscreen_web_pointer_motion(int32_t dx, int32_t dy);
// The page gained (1) or lost (0) the keyboard focus.
void pscreen_web_focus(int32_t gained);
// The page is closed or left: the program is asked to end, as by a window's close button.
void pscreen_web_close();
// The page line that canvas line line shows when a picture of lines lines is shown shown_lines
// tall, by the nearest-neighbour rule of the desktop's scalers; 0 for lines or shown_lines below 1,
// line clamped to 0..shown_lines-1. Needs no screen; any thread.
int32_t pscreen_web_scaled_line(int32_t line, int32_t lines, int32_t shown_lines);
// A buffer of 64 bytes in which the page writes the texts it passes (code, then key).
char* pscreen_web_text_buffer();
// The buffer in which the page writes a pad's reading for pscreen_web_pad: STANDARD_PAD_BUTTONS
// button values, then STANDARD_PAD_AXES axis values (floats), then its id (64 bytes of UTF-8).
float* pscreen_web_pad_buffer();
// The pad of the Gamepad API's index (0..PSCREEN_PAD_SLOTS-1) as the buffer holds it (button_count
// buttons, axis_count axes, standard mapping), or gone when connected is 0. Needs no screen.
void pscreen_web_pad(int32_t index, int32_t connected, int32_t button_count, int32_t axis_count);
}

}  // namespace pscreen
