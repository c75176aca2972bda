/* Text on the screen in the mode's font (8x8, 8x14 or 8x16 cells, code page 437), typed lines,
 * and the text cursor. Rows and columns count from 1. With no screen open, text goes to standard
 * output and typed lines come from standard input. */
#ifndef PSCREEN_TEXT_H
#define PSCREEN_TEXT_H

#include <stddef.h>
#include <stdint.h>

#include "pscreen/export.h"

/* Flags for screen_draw_text's flags and screen_text_extent's flags, combined with |: one font, the
 * direction and PSCREEN_TEXT_SCALE(n). */
enum {
    PSCREEN_TEXT_MODE_FONT = 0x0, /* the mode's own font */
    PSCREEN_TEXT_8X8 = 0x1,       /* the 8 x 8 font */
    PSCREEN_TEXT_8X14 = 0x2,      /* the 8 x 14 font */
    PSCREEN_TEXT_8X16 = 0x3,      /* the 8 x 16 font */
    PSCREEN_TEXT_UP = 0x4         /* turned 90 degrees counterclockwise: the text reads upwards */
};
/* Flag of screen_draw_text: each font pixel n x n pixels, n from 1 to 64 (0 counts as 1). */
#define PSCREEN_TEXT_SCALE(n) ((int32_t)(n) << 8)

PSCREEN_BEGIN_DECLS

/* Draws the NUL-terminated code page 437 text with the top-left pixel of its first glyph at (x, y),
 * taken as screen_line takes points, on the drawing target, clipped to the view, in the write mode:
 * every byte is a glyph (10 draws its symbol), set glyph bits in colour, clear ones in background
 * (both colours as screen_line's; PSCREEN_TRANSPARENT leaves them alone), in the font, scale and
 * direction of flags (PSCREEN_TEXT_*; upward text starts at (x, y) and goes up, its glyphs' tops
 * to the left). NULL text or a point that is not a finite number draws nothing; unknown flags set
 * the error text. The text cursor and cells are not touched. Screen thread. */
PSCREEN_API void screen_draw_text(float x, float y, const char* text, uint32_t colour, uint32_t background,
                                  int32_t flags);
/* The pixels screen_draw_text would cover with text and flags: width across and height down (for
 * PSCREEN_TEXT_UP the width is the font's height); NULL text is empty. 0, or 1 with both 0 and the
 * error text for unknown flags. Null outputs are skipped. Screen thread. */
PSCREEN_API int32_t screen_text_extent(const char* text, int32_t flags, int32_t* width, int32_t* height);
/* Copies the cell_height rows of glyph code (0-255) of the built-in font with cells that high (8,
 * 14 or 16) into rows, bit 7 of each the leftmost pixel; 0, or 1 with the error text for another
 * height or code or NULL rows (nothing written). Screen thread. */
PSCREEN_API int32_t screen_font_glyph(int32_t cell_height, int32_t code, uint8_t* rows);

/* Writes length bytes of code page 437 text at the cursor in the current colours on the work page.
 * The line wraps when more follows its last column (a tab too); a line feed on the text view's
 * last row scrolls the view, on the screen's last row below the view the whole screen, so no
 * character is written over. CR, LF, BS and TAB move the cursor as on a console, BEL is silent;
 * every other code draws its glyph. Screen thread. */
PSCREEN_API void screen_print(const char* text, size_t length);
/* The same for UTF-16 text: each character, a surrogate pair being one, becomes its code page 437
 * glyph ('?' where there is none; the PC symbols such as U+263A reach codes 1-31 and 127). Screen thread. */
PSCREEN_API void screen_print_wide(const uint16_t* text, size_t length);
/* Draws the glyph of code (0-255) at the cursor and advances it as text does, whatever the code:
 * 10 shows its symbol instead of starting a line. Other values draw nothing. Screen thread. */
PSCREEN_API void screen_put_glyph(int32_t code);
/* Places the cursor at row, column; a value below 1 keeps that coordinate, one beyond the grid
 * means its last row or column, where text then goes and what the cursor reports. Screen thread. */
PSCREEN_API void screen_locate(int32_t row, int32_t column);
/* Sets the rows that text scrolls within (first 0 = row 1, last 0 = the last row) and puts the
 * cursor at the start of the first; any other rows are refused. Screen thread. */
PSCREEN_API void screen_text_view(int32_t first, int32_t last);
/* Sets the text columns and clears the screen: the mode's own count, or a count whose cells are
 * 8 or 16 pixels wide across the whole width (40 on a 640-pixel mode, 80 on a 1280-pixel one).
 * Other values change nothing. Screen thread. */
PSCREEN_API void screen_text_width(int32_t columns);
/* The text columns and rows of the open screen; both 0 when none is open. Null pointers are
 * skipped. Screen thread. */
PSCREEN_API void screen_text_size(int32_t* columns, int32_t* rows);
/* The cursor's row, its column, and both as row << 16 | column. Screen thread. */
PSCREEN_API int32_t screen_cursor_row(void);
PSCREEN_API int32_t screen_cursor_col(void);
PSCREEN_API int32_t screen_cursor_pos(void);
/* The character at row, column of the work page with its colours (either pointer may be null);
 * -1 outside the text cells. Screen thread. */
PSCREEN_API int32_t screen_read_cell(int32_t row, int32_t column, uint32_t* foreground, uint32_t* background);
/* Waits for n typed characters (extended keys are skipped) and stores them; returns how many.
 * A close request ends the wait early and stays queued for key_poll. Screen thread. */
PSCREEN_API int32_t screen_read_chars(char* buffer, int32_t n);
/* Writes the prompt (may be null), then reads a line echoed at the cursor with Backspace editing,
 * ended by Enter (the cursor goes to the next line) or by a close request (which stays queued).
 * Stores at most size - 1 bytes and a terminating 0; returns the line's full length. Screen thread. */
PSCREEN_API int32_t screen_read_line(const char* prompt, char* buffer, int32_t size);
/* The same in UTF-16. Screen thread. */
PSCREEN_API int32_t screen_read_wide_line(const uint16_t* prompt, uint16_t* buffer, int32_t size);

PSCREEN_END_DECLS

#endif
