/* The graphics screen: open and close, pages, window coordinates, lines, clearing, colour, state.
 * Operations that can fail return 0 on success and 1 on failure; see pscreen/errors.h for why. */
#ifndef PSCREEN_SCREEN_H
#define PSCREEN_SCREEN_H

#include <stdint.h>

#include "pscreen/export.h"

/* Screen modes for screen_open's mode, each named PSCREEN_MODE_<width>X<height>X<depth> after
 * its page's pixels and bits per pixel; mode 0 (PSCREEN_MODE_NONE) closes the screen. */
enum {
    PSCREEN_MODE_NONE = 0,
    PSCREEN_MODE_320X200X2 = 1,
    PSCREEN_MODE_640X200X1 = 2,
    PSCREEN_MODE_320X200X4 = 7,
    PSCREEN_MODE_640X200X4 = 8,
    PSCREEN_MODE_640X350X4 = 9,
    PSCREEN_MODE_640X350X1 = 10,
    PSCREEN_MODE_640X480X1 = 11,
    PSCREEN_MODE_640X480X4 = 12,
    PSCREEN_MODE_320X200X8 = 13,
    PSCREEN_MODE_320X240X8 = 14,
    PSCREEN_MODE_400X300X8 = 15,
    PSCREEN_MODE_512X384X8 = 16,
    PSCREEN_MODE_640X400X8 = 17,
    PSCREEN_MODE_640X480X8 = 18,
    PSCREEN_MODE_800X600X8 = 19,
    PSCREEN_MODE_1024X768X8 = 20,
    PSCREEN_MODE_1280X1024X8 = 21
};

/* Flags for screen_open's flags and screen_open_size's flags, combined with |; PSCREEN_NO_WINDOW
 * and PSCREEN_QUIET count only as whole values. */
enum {
    PSCREEN_WINDOWED = 0x0,      /* a window, Alt+Enter switching to full screen and back */
    PSCREEN_FULLSCREEN = 0x1,    /* the whole display instead of a window */
    PSCREEN_OPENGL = 0x2,        /* the program draws through OpenGL itself */
    PSCREEN_NO_SWITCH = 0x4,     /* no switching between window and full screen */
    PSCREEN_STENCIL = 0x10,      /* OpenGL: a stencil buffer */
    PSCREEN_ACCUMULATION = 0x20, /* OpenGL: an accumulation buffer */
    PSCREEN_NO_WINDOW = -1       /* headless: draw in memory, show nothing */
};
/* Whole value of screen_open's flags and screen_open_size's flags: open without resetting the
 * text view. */
#define PSCREEN_QUIET ((int32_t)(-2147483647 - 1))

/* Kinds for screen_line's kind. */
enum {
    PSCREEN_LINE = 0,      /* the line between the two points */
    PSCREEN_BOX = 1,       /* the outline of the rectangle with those corners */
    PSCREEN_BOX_FILLED = 2 /* the rectangle, filled */
};
/* screen_line's style is a 16-bit on/off pattern, one bit a pixel: bit 15 for the first pixel
 * drawn (at the first point, or where a clipped line enters the view), then bits 14 to 0, then
 * 15 again; each call, and each side of a box, starts again at bit 15. This one draws every pixel. */
enum { PSCREEN_STYLE_SOLID = 0xFFFF };
/* Modes for screen_line's coordinate_mode. */
enum {
    PSCREEN_COORDS_ABSOLUTE = 0,        /* both points as given */
    PSCREEN_COORDS_SECOND_RELATIVE = 1, /* second point relative to the first */
    PSCREEN_COORDS_FIRST_RELATIVE = 2,  /* first point relative to the last point drawn */
    PSCREEN_COORDS_BOTH_RELATIVE = 3    /* first relative to the last point, second to the first */
};
/* Value of screen_line's colour, and of the shapes' (screen_ellipse, screen_circle, screen_arc,
 * screen_flood_fill), meaning "the current foreground colour". */
#define PSCREEN_COLOR_CURRENT ((uint32_t)0xFEFF00FFu)
/* Value of screen_set_color's foreground or background leaving that colour unchanged. */
enum { PSCREEN_COLOR_UNCHANGED = -1 };

/* Kinds for screen_clear's kind. */
enum {
    PSCREEN_CLEAR_PAGE = 0, /* the whole work page */
    PSCREEN_CLEAR_VIEW = 1, /* the view; any other value not named here too */
    PSCREEN_CLEAR_TEXT = 2  /* the rows of the text view */
};
/* Value of screen_clear's kind meaning "choose what to clear": the view when one is set, else the
 * text view's rows (the whole page when the text view spans the screen). */
#define PSCREEN_CLEAR_AUTO ((int32_t)-65536)

PSCREEN_BEGIN_DECLS

/* --- open, close, pages --- */
/* Opens a PSCREEN_MODE_* screen with pages (below 1: one) and PSCREEN_* flags; mode 0 closes it.
 * depth counts only for modes 14 to 21 (PSCREEN_MODE_320X240X8 and up) and only as 8, 15, 16, 24
 * or 32 (15 gives 16, 24 gives 32); other modes and values keep the mode's own depth, and
 * PSCREEN_OPENGL raises it to at least 16. 0 on success, else 1 (see pscreen_error_text). Screen thread. */
PSCREEN_API int32_t screen_open(int32_t mode, int32_t depth, int32_t pages, int32_t flags, int32_t refresh);
/* Opens a width x height screen at depth 8, 15, 16, 24 or 32; 0 on success, else 1. Screen thread. */
PSCREEN_API int32_t screen_open_size(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t flags,
                                     int32_t refresh);
/* Closes the screen and its window; harmless when none is open. Screen thread. */
PSCREEN_API void screen_close(void);
/* Selects the page drawn on and the page shown; out-of-range values leave that choice alone.
 * Screen thread. */
PSCREEN_API void screen_set_pages(int32_t work, int32_t visible);

/* --- window coordinates and lines --- */
/* Maps window corners (x1,y1)-(x2,y2) onto the view, y up unless orientation != 0; all 0: off.
 * Screen thread. */
PSCREEN_API void screen_set_window(float x1, float y1, float x2, float y2, int32_t orientation);

/* Value of screen_set_view's border, and of its fill, that leaves that part out. */
enum { PSCREEN_VIEW_NONE = -1 };

/* Sets the view: drawing is clipped to the rectangle of the drawing target between page pixels
 * (x1, y1) and (x2, y2), both included, in any order, cut to the target; points are offset by its
 * top-left corner unless absolute != 0, and screen_set_window maps onto it. fill paints it,
 * border frames it with the pixels just outside it; both are colours as screen_line's, or
 * PSCREEN_VIEW_NONE (-1) for none. A rectangle wholly off the target changes nothing and sets
 * the error text. PSCREEN_CLEAR_VIEW and PSCREEN_CLEAR_AUTO then clear the view. Screen thread. */
PSCREEN_API void screen_set_view(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t fill, int32_t border,
                                 int32_t absolute);
/* Makes the view the whole drawing target again, its corner the origin; nothing drawn. Screen thread. */
PSCREEN_API void screen_reset_view(void);
/* Draws the line, box or filled box (kind) between (x1, y1) and (x2, y2) on the target, clipped to
 * the view: never outside it. Points are window coordinates while screen_set_window is on, else
 * pixels of the view, either relative as coordinate_mode says; colour is a colour as
 * screen_set_color takes it, or PSCREEN_COLOR_CURRENT; style is the 16-bit pattern of lines and
 * outlines. The second point becomes the last point drawn. target is the drawing target the line
 * sets, as screen_set_target does: 0 the work page, or an image (pscreen/image.h), which stays the
 * target afterwards; a handle that is no live image of the screen's depth draws nothing and sets
 * the error text. Screen thread. */
PSCREEN_API void screen_line(uintptr_t target, float x1, float y1, float x2, float y2, uint32_t colour, int32_t kind,
                             uint32_t style, int32_t coordinate_mode);

/* --- clearing and colour --- */
/* Clears the page, the view or the text rows (PSCREEN_CLEAR_*) to the background colour. While an
 * image is the drawing target (screen_set_target) it clears that image instead: its view for
 * PSCREEN_CLEAR_VIEW (and PSCREEN_CLEAR_AUTO while it has a view), else all of it. Screen thread. */
PSCREEN_API void screen_clear(int32_t kind);
/* Sets foreground and background (-1 keeps one); returns the previous (background << 16) | foreground.
 * At depth 8 or less a colour is a palette index; above, it is 0xRRGGBB, red in the high byte as
 * 32-bit pages hold it, and depth 16 keeps the top 5-6-5 bits (0x123456 becomes 0x11AA). This is not
 * the palette's packing (PSCREEN_RGB, red in the low byte).
 * Screen thread. */
PSCREEN_API int32_t screen_set_color(int32_t foreground, int32_t background);

/* --- state --- */
/* 1 while a screen is open, else 0. Screen thread. */
PSCREEN_API int32_t screen_is_open(void);
/* Pixels per line of the open screen; 0 when none is open. Screen thread. */
PSCREEN_API int32_t screen_width(void);
/* Lines per page of the open screen; 0 when none is open. Screen thread. */
PSCREEN_API int32_t screen_height(void);
/* Bits per pixel (1, 2, 4, 8, 16 or 32); 0 when none is open. Screen thread. */
PSCREEN_API int32_t screen_depth(void);
/* Number of pages; 0 when none is open. Screen thread. */
PSCREEN_API int32_t screen_page_count(void);
/* Index of the page drawn on; -1 when none is open. Screen thread. */
PSCREEN_API int32_t screen_work_page(void);
/* Index of the page shown; -1 when none is open. Screen thread. */
PSCREEN_API int32_t screen_visible_page(void);
/* Mode number of the open screen, -1 for one opened by size, 0 when none is open. Screen thread. */
PSCREEN_API int32_t screen_mode(void);
/* Name of the back end showing the screen ("X11", "GDI", "Null", ...); "" when none is open.
 * Screen thread. */
PSCREEN_API const char* screen_driver_name(void);

/* --- presenting on request (PSCREEN_OPENGL screens) --- */
/* Presents now: on a PSCREEN_OPENGL screen handles the window's pending events (keys, close
 * requests, Alt+Enter) and swaps the buffers; other back ends present by themselves. 0, or 1 when
 * no screen is open. Screen thread. */
PSCREEN_API int32_t screen_flip(void);
/* The size in pixels of what the screen is shown on (the OpenGL drawable, the whole display in full
 * screen); 0, or 1 and both 0 when no screen is open. Null pointers are skipped. Screen thread. */
PSCREEN_API int32_t screen_drawable_size(int32_t* width, int32_t* height);

/* --- program start and end --- */
/* Prepares the process's console (Ctrl+C reaches the system); call once at start. Any thread. */
PSCREEN_API void program_start(void);
/* Ends the process with status; the screen is closed on the way out.
 * Any thread; from another than the screen's, the window is taken down and the rest left to the
 * system. */
PSCREEN_NORETURN PSCREEN_API void program_end(int32_t status);

PSCREEN_END_DECLS

#endif
