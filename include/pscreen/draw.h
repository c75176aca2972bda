/* Shapes, flood fill, blocks of pixels, page copies and formatted text on the work page, or on the
 * off-screen image screen_set_target chose (its contract lists what follows the target). Points and
 * lengths are taken as screen_line takes them: window coordinates while screen_set_window is on,
 * else pixels of the view; colours as screen_line's (PSCREEN_COLOR_CURRENT is the foreground).
 * Drawing is clipped to the view. Like every drawing call, these belong to the screen's thread. */
#ifndef PSCREEN_DRAW_H
#define PSCREEN_DRAW_H

#include <stdint.h>

#include "pscreen/export.h"

/* Kinds for screen_arc's kind. */
enum {
    PSCREEN_ARC = 0,       /* the curve alone */
    PSCREEN_PIE = 1,       /* the curve and the radii from its ends to the centre */
    PSCREEN_PIE_FILLED = 2 /* the sector between them, filled */
};
/* Value of screen_flood_fill's border meaning "the region of the start pixel's colour". */
#define PSCREEN_FILL_SAME ((uint32_t)0xFFFFFFFFu)
/* Modes for screen_put_block's mode and screen_put_block_scaled's mode: how each block pixel meets
 * the page pixel under it; also screen_set_write_mode's mode, up to PSCREEN_PUT_NOT, with the
 * call's colour for the block pixel. */
enum {
    PSCREEN_PUT_COPY = 0,       /* the block's pixel */
    PSCREEN_PUT_XOR = 1,        /* page ^ block: a second put restores the page */
    PSCREEN_PUT_OR = 2,         /* page | block */
    PSCREEN_PUT_AND = 3,        /* page & block */
    PSCREEN_PUT_NOT = 4,        /* ~block within the depth's bits: 1 gives 14 at depth 4, 254 at depth 8 */
    PSCREEN_PUT_TRANSPARENT = 5 /* the block's pixel, except where its depth's bits are 0 */
};

/* Colour of screen_set_fill_pattern's background (and screen_draw_text's) that leaves the pixels
 * under clear bits as they are. */
#define PSCREEN_TRANSPARENT ((uint32_t)0xFEFF00FEu)

/* printf-style checking of screen_printf's arguments where the compiler offers it. */
#if defined(__GNUC__) && !defined(_WIN32)
#define PSCREEN_PRINTF_LIKE(f, a) __attribute__((format(printf, f, a)))
#else
#define PSCREEN_PRINTF_LIKE(f, a)
#endif

PSCREEN_BEGIN_DECLS

/* Draws the ellipse of radii rx, ry (their sizes; the sign is ignored) centred on (x, y), filled
 * when filled != 0; a radius over 262144 pixels or a point that is not a number draws nothing.
 * Screen thread. */
PSCREEN_API void screen_ellipse(float x, float y, float rx, float ry, uint32_t colour, int32_t filled);
/* Draws a circle of radius r as the display shows it: screen_ellipse with the vertical radius
 * halved on modes whose lines are shown twice (640x200), else equal to r. Screen thread. */
PSCREEN_API void screen_circle(float x, float y, float r, uint32_t colour, int32_t filled);
/* Draws the part of the ellipse from start_degrees counterclockwise to end_degrees (0 points right,
 * 90 up; any angle wraps, a sweep of 360 or more is the whole ellipse) as PSCREEN_ARC, with both
 * radii as PSCREEN_PIE, or as the filled sector PSCREEN_PIE_FILLED; another kind or an angle that
 * is not a number draws nothing. Screen thread. */
PSCREEN_API void screen_arc(float x, float y, float rx, float ry, float start_degrees, float end_degrees,
                            uint32_t colour, int32_t kind);
/* Draws the closed polygon through count points, points holding 2 * count floats x0, y0, x1, y1,
 * ... taken as screen_line takes points; the last point joins the first (one point is a pixel, two
 * a line). The outline is the pixels screen_line draws for each edge; filled != 0 adds every pixel
 * inside by the even-odd rule: pixel (x, y) is inside when a ray from it towards +x crosses the
 * edges an odd number of times, an edge counting where y lies in [its lower y, its upper y) and
 * crosses the row right of the pixel; the inside takes the fill pattern. Each pixel is written
 * once. A point that is not a finite number draws nothing; count 0 draws nothing; a negative count,
 * one over 4194304 or NULL points sets the error text. Screen thread. */
PSCREEN_API void screen_polygon(const float* points, int32_t count, uint32_t colour, int32_t filled);
/* Fills the 4-connected region around (x, y) bounded by pixels of colour border (or, with
 * PSCREEN_FILL_SAME, made of the start pixel's colour) within the view; a start on the border or
 * outside the view fills nothing. 1 in pscreen_last_error when memory for the fill ran out. Screen thread. */
PSCREEN_API void screen_flood_fill(float x, float y, uint32_t colour, uint32_t border);

/* Sets how lines, boxes, shapes (filled ones too), polygons, pixels and text meet the target:
 * PSCREEN_PUT_COPY (the colour; the mode after an open), PSCREEN_PUT_XOR (target ^ colour; every
 * pixel of a shape is written once, so drawing it again restores the target), PSCREEN_PUT_OR,
 * PSCREEN_PUT_AND, PSCREEN_PUT_NOT (the colour inverted within the depth's bits, ~colour & (2^depth
 * - 1)). Flood fills, clears and block puts keep their own rules. Another mode changes nothing and
 * sets the error text. Screen thread. */
PSCREEN_API void screen_set_write_mode(int32_t mode);
/* Sets the width in pixels (1 to 1024; 1 after an open) of lines, box outlines, ellipse and arc
 * outlines and pie radii. A line wider than 1 is every pixel whose centre lies nearer than half
 * the width to the segment between its end pixels' centres (moved half a pixel right and down for
 * an even width, so a horizontal line of width w covers w rows): its ends and a box's corners are
 * round. A style cuts it into dashes, one for each run of set bits along the thin line. An ellipse
 * or arc outline is widened run by run the same way. Each pixel is written once (XOR holds); a
 * line is first cut to the view widened by the width. Another width changes nothing and sets the
 * error text. Screen thread. */
PSCREEN_API void screen_set_line_width(int32_t pixels);
/* Sets the 8 x 8 pattern that filled boxes, ellipses, pies, polygons and flood fills paint instead
 * of their colour: rows[0] is the top row, bit 7 the leftmost pixel, anchored to the target's pixel
 * (0, 0) so that neighbouring fills line up; set bits take colour, clear bits background (both as
 * screen_line's colours; PSCREEN_TRANSPARENT leaves those pixels alone). NULL rows: fills are solid
 * in each call's colour again (the state after an open). Screen thread. */
PSCREEN_API void screen_set_fill_pattern(const uint8_t rows[8], uint32_t colour, uint32_t background);

/* Blocks hold a rectangle of pixels: a 12-byte header of width, height and depth (int32 each, in
 * the machine's byte order), then the rows, left to right, (depth + 7) / 8 bytes a pixel (one byte
 * below depth 8). */

/* Bytes a block of width x height needs at the open screen's depth; 0 with the error text when no
 * screen is open, a side is below 1 or the size exceeds 2^31 - 1. Screen thread. */
PSCREEN_API int32_t screen_block_size(int32_t width, int32_t height);
/* Copies the drawing target's rectangle between the corners (both included, any order) into buffer
 * as a block of the rectangle's size: where it reaches off the page (or image) the block holds
 * colour 0. 0, or 1 with the error text when a corner is not a number, the block would pass 2^31 -
 * 1 bytes, buffer is NULL or size bytes are too few. Screen thread. */
PSCREEN_API int32_t screen_get_block(float x1, float y1, float x2, float y2, void* buffer, int32_t size);
/* Puts a block with its top-left pixel at (x, y) in a PSCREEN_PUT_* mode, clipped to the view;
 * a block of another depth, a malformed header, a null buffer or another mode changes nothing and
 * sets the error text. The block must be as long as its header says. Screen thread. */
PSCREEN_API void screen_put_block(float x, float y, const void* buffer, int32_t mode);
/* Puts a block as screen_put_block does, stretched by scale_x across and scale_y down (whole or
 * fractional factors; the put covers round(|scale| x side) pixels each way, each taking the block
 * pixel nearest its centre; a negative factor mirrors that axis, the point staying the top-left
 * of what is drawn), in any PSCREEN_PUT_* mode, PSCREEN_PUT_TRANSPARENT included. A factor that
 * is not a number or beyond 65536 either way sets the error text and changes nothing; one that
 * rounds a side to no pixel draws nothing. Screen thread. */
PSCREEN_API void screen_put_block_scaled(float x, float y, const void* buffer, float scale_x, float scale_y,
                                         int32_t mode);
/* Makes the off-screen image (pscreen/image.h) the drawing target of every drawing call, lines,
 * boxes, shapes, polygons, fills, pixels, text drawn anywhere, blocks got and put, clears and
 * picture files loaded, each clipped to the image and to its own view (the whole image until
 * screen_set_view sets one while it is the target; the work page's view comes back with the page).
 * 0 makes the work page the target again. Text written at the cursor stays on the work page. A
 * handle that is no live image of the screen's depth sets the error text and changes nothing. An
 * image is never shown: drawing into it marks nothing. Screen thread. */
PSCREEN_API void screen_set_target(uintptr_t image);
/* Copies page from's pixels and text cells onto page to; 0, or 1 with the error text when either
 * page does not exist. Screen thread. */
PSCREEN_API int32_t screen_copy_page(int32_t from, int32_t to);

/* Writes a NUL-terminated string as screen_print does; NULL writes nothing. Screen thread. */
PSCREEN_API void screen_puts(const char* text);
/* Formats like printf, any length, and writes the result as screen_print does; a format that
 * cannot be formatted writes nothing and sets the error text. Screen thread. */
PSCREEN_API void screen_printf(const char* format, ...) PSCREEN_PRINTF_LIKE(1, 2);

PSCREEN_END_DECLS

#endif
