// The graphics versions of the switched operations that the screen itself provides; the operation
// switch installs them, with the key and delay versions of screen/key_ring.h, while a screen is open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pscreen {

// Clears the page (0), the text view (2), the view (other) or the chosen kind (ARG_OMITTED).
void graphics_clear(int32_t kind);
// Sets colours (negative = unchanged); returns the previous (bg << 16) | fg.
int32_t graphics_set_color(int32_t foreground, int32_t background);

// Places the text cursor at 1-based row, column; values below 1 keep the old one.
void graphics_locate(int32_t row, int32_t column);
// Sets 40 or 80 text columns where cells of whole font pixels fill the width and the grids hold
// them; clears the screen. Other values change nothing.
void graphics_set_text_width(int32_t columns);
// 1-based cursor column, row, and both as (row << 16) | column; 0 without a screen.
int32_t graphics_cursor_col();
int32_t graphics_cursor_row();
int32_t graphics_cursor_pos();
// Text columns and rows of the screen; 0 without a screen.
void graphics_text_size(int32_t* cols, int32_t* rows);
// Writes code page 437 text in the mode's font at the cursor on the work page, in the current
// colours: CR, LF, BS, TAB act, BEL is silent, every other code draws. Wraps after the last column
// when more follows and scrolls the text view from its last row.
void graphics_write_text(const char* text, size_t n);
// The same for UTF-16: codes below 32 act, every other character draws its code page 437 glyph.
void graphics_write_wide_text(const char16_t* text, size_t n);
// Draws the glyph of any code at the cursor (no control character acts), advancing as text does.
void graphics_put_glyph(uint8_t code);
// Waits for n typed characters (extended keys skipped); a close request ends it early and stays
// queued. Returns how many were stored.
int32_t graphics_read_chars(char* buffer, int32_t n);
// 1 while the key of scan code 1..0x1FF is held, else 0 (see key_held for the grey keys' bytes).
int32_t graphics_key_held(int32_t scan);
// key_held of scan codes 0..count-1 into states under one lock; all 0 without a screen. Returns
// count, or 0 for a null states or a count below 1.
int32_t graphics_key_state(uint8_t* states, int32_t count);
// The back end's pointer in page pixels: 0 over the picture, 1 elsewhere; -1 with every output 0
// when the back end has no pointer.
int32_t graphics_read_mouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons);
// Asks the back end for the pointer captured (on) or let go: 0 when asked, 1 without a screen or
// a back end that cannot capture.
int32_t graphics_capture_mouse(bool on);
// The captured pointer's motion since the last read (both 0 without a screen); 1 while captured.
int32_t graphics_read_motion(int32_t* dx, int32_t* dy);
// Asks the back end to move the pointer onto page pixel x, y (both 0 or more) and to show (1) or
// hide (0) the cursor; nothing when it has no pointer.
void graphics_set_mouse(int32_t x, int32_t y, int32_t visible);
// The VGA DAC (0x3C7-0x3C9) and input status (0x3DA) ports; other ports read 0xFF, writes to them
// are ignored.
int32_t graphics_port_in(int32_t port);
void graphics_port_out(int32_t port, int32_t value);
// Forgets the DAC indices and the retrace state: each screen starts from them.
void ports_reset();
// Nothing to redraw when the text view changes.
void graphics_text_view_changed();
// Writes the prompt, then reads a line echoed at the cursor with Backspace editing; Enter ends it
// and moves to the next line, a close request ends it and stays queued.
std::string graphics_read_line(const char* prompt);
std::u16string graphics_read_wide_line(const char16_t* prompt);
// Character, colours of the 1-based cell of the work page's text grid; -1 (colours 0) outside it.
int32_t graphics_read_cell(int32_t row, int32_t col, uint32_t* fg, uint32_t* bg);

}  // namespace pscreen
