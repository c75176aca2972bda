/* Borland's Graphics Interface (the graphics.h of Turbo C and Borland C++) on the pscreen library,
 * in libpscreen-bgi: a program written for it builds unchanged with
 * cc prog.c $(pkg-config --cflags --libs pscreen-bgi), which puts this folder on the include path,
 * so <graphics.h>, <conio.h> and <dos.h> are found; <pscreen/graphics.h> names it too. Coordinates are pixels relative
 * to the viewport, y down; colours are palette numbers. A call that fails leaves its error code for graphresult().
 * Every call belongs to the thread that called initgraph. */
#ifndef PSCREEN_BGI_GRAPHICS_H
#define PSCREEN_BGI_GRAPHICS_H

#include <stdint.h>

#include "pscreen/export.h"

/* The DOS memory-model keywords mean nothing on a flat address space. */
#ifndef far
#define far
#endif
#ifndef near
#define near
#endif
#ifndef huge
#define huge
#endif

#define PSCREEN_BGI_API PSCREEN_API

/* Drivers; DETECT lets initgraph choose (VGA), CURRENT_DRIVER asks getmoderange for the open one. */
enum graphics_drivers {
    CURRENT_DRIVER = -1,
    DETECT = 0,
    CGA = 1,
    MCGA = 2,
    EGA = 3,
    EGA64 = 4,
    EGAMONO = 5,
    IBM8514 = 6,
    HERCMONO = 7,
    ATT400 = 8,
    VGA = 9,
    PC3270 = 10
};

/* Modes of each driver, with BGI's resolutions and colour counts. */
enum graphics_modes {
    CGAC0 = 0, /* 320 x 200, 4 colours, palette 0 */
    CGAC1 = 1,
    CGAC2 = 2,
    CGAC3 = 3,
    CGAHI = 4, /* 640 x 200, 2 colours */
    MCGAC0 = 0,
    MCGAC1 = 1,
    MCGAC2 = 2,
    MCGAC3 = 3,
    MCGAMED = 4, /* 640 x 200, 2 colours */
    MCGAHI = 5,  /* 640 x 480, 2 colours */
    EGALO = 0,   /* 640 x 200, 16 colours, 4 pages */
    EGAHI = 1,   /* 640 x 350, 16 colours, 2 pages */
    EGA64LO = 0, /* 640 x 200, 16 colours */
    EGA64HI = 1, /* 640 x 350, 4 colours */
    EGAMONOHI = 3,
    HERCMONOHI = 0, /* 720 x 348, 2 colours, 2 pages */
    ATT400C0 = 0,
    ATT400C1 = 1,
    ATT400C2 = 2,
    ATT400C3 = 3,
    ATT400MED = 4, /* 640 x 200, 2 colours */
    ATT400HI = 5,  /* 640 x 400, 2 colours */
    VGALO = 0,     /* 640 x 200, 16 colours, 4 pages */
    VGAMED = 1,    /* 640 x 350, 16 colours, 2 pages */
    VGAHI = 2,     /* 640 x 480, 16 colours */
    PC3270HI = 0,  /* 720 x 350, 2 colours */
    IBM8514LO = 0, /* 640 x 480, 256 colours */
    IBM8514HI = 1  /* 1024 x 768, 256 colours */
};

/* What graphresult() reports. */
enum graphics_errors {
    grOk = 0,
    grNoInitGraph = -1,
    grNotDetected = -2,
    grFileNotFound = -3,
    grInvalidDriver = -4,
    grNoLoadMem = -5,
    grNoScanMem = -6,
    grNoFloodMem = -7,
    grFontNotFound = -8,
    grNoFontMem = -9,
    grInvalidMode = -10,
    grError = -11,
    grIOerror = -12,
    grInvalidFont = -13,
    grInvalidFontNum = -14,
    grInvalidDeviceNum = -15,
    grInvalidVersion = -18
};

/* The sixteen colours (shared with conio.h). */
#ifndef __COLORS
#define __COLORS
enum COLORS {
    BLACK,
    BLUE,
    GREEN,
    CYAN,
    RED,
    MAGENTA,
    BROWN,
    LIGHTGRAY,
    DARKGRAY,
    LIGHTBLUE,
    LIGHTGREEN,
    LIGHTCYAN,
    LIGHTRED,
    LIGHTMAGENTA,
    YELLOW,
    WHITE
};
#endif

/* Colours 1-3 of the four CGA palettes. */
enum CGA_COLORS {
    CGA_LIGHTGREEN = 1,
    CGA_LIGHTRED = 2,
    CGA_YELLOW = 3,
    CGA_LIGHTCYAN = 1,
    CGA_LIGHTMAGENTA = 2,
    CGA_WHITE = 3,
    CGA_GREEN = 1,
    CGA_RED = 2,
    CGA_BROWN = 3,
    CGA_CYAN = 1,
    CGA_MAGENTA = 2,
    CGA_LIGHTGRAY = 3
};

/* The EGA's 64 colour numbers of the sixteen standard colours, for setpalette. */
enum EGA_COLORS {
    EGA_BLACK = 0,
    EGA_BLUE = 1,
    EGA_GREEN = 2,
    EGA_CYAN = 3,
    EGA_RED = 4,
    EGA_MAGENTA = 5,
    EGA_LIGHTGRAY = 7,
    EGA_BROWN = 20,
    EGA_DARKGRAY = 56,
    EGA_LIGHTBLUE = 57,
    EGA_LIGHTGREEN = 58,
    EGA_LIGHTCYAN = 59,
    EGA_LIGHTRED = 60,
    EGA_LIGHTMAGENTA = 61,
    EGA_YELLOW = 62,
    EGA_WHITE = 63
};

/* Line styles, widths, fonts, directions, fills, put operations and justification. */
enum line_styles { SOLID_LINE = 0, DOTTED_LINE = 1, CENTER_LINE = 2, DASHED_LINE = 3, USERBIT_LINE = 4 };
enum line_widths { NORM_WIDTH = 1, THICK_WIDTH = 3 };
enum font_names {
    DEFAULT_FONT = 0,     /* the 8 x 8 bitmap font */
    TRIPLEX_FONT = 1,     /* TRIP.CHR */
    SMALL_FONT = 2,       /* LITT.CHR */
    SANS_SERIF_FONT = 3,  /* SANS.CHR */
    GOTHIC_FONT = 4,      /* GOTH.CHR */
    SCRIPT_FONT = 5,      /* SCRI.CHR */
    SIMPLEX_FONT = 6,     /* SIMP.CHR */
    TRIPLEX_SCR_FONT = 7, /* TSCR.CHR */
    COMPLEX_FONT = 8,     /* LCOM.CHR */
    EUROPEAN_FONT = 9,    /* EURO.CHR */
    BOLD_FONT = 10        /* BOLD.CHR */
};
#define HORIZ_DIR 0
#define VERT_DIR 1
#define USER_CHAR_SIZE 0
enum fill_patterns {
    EMPTY_FILL = 0,      /* the background colour */
    SOLID_FILL = 1,      /* the fill colour */
    LINE_FILL = 2,       /* --- */
    LTSLASH_FILL = 3,    /* /// */
    SLASH_FILL = 4,      /* /// thick */
    BKSLASH_FILL = 5,    /* \\\ thick */
    LTBKSLASH_FILL = 6,  /* \\\ */
    HATCH_FILL = 7,      /* light hatch */
    XHATCH_FILL = 8,     /* heavy cross hatch */
    INTERLEAVE_FILL = 9, /* interleaving lines */
    WIDE_DOT_FILL = 10,  /* widely spaced dots */
    CLOSE_DOT_FILL = 11, /* closely spaced dots */
    USER_FILL = 12       /* the pattern of setfillpattern */
};
enum putimage_ops { COPY_PUT = 0, XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3, NOT_PUT = 4 };
enum text_just { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2, BOTTOM_TEXT = 0, TOP_TEXT = 2 };
#define CLIP_ON 1
#define CLIP_OFF 0
#define TOPON 1
#define TOPOFF 0
#define MAXCOLORS 15

struct palettetype {
    unsigned char size;
    signed char colors[MAXCOLORS + 1];
};
struct linesettingstype {
    int linestyle;
    unsigned upattern;
    int thickness;
};
struct textsettingstype {
    int font;
    int direction;
    int charsize;
    int horiz;
    int vert;
};
struct fillsettingstype {
    int pattern;
    int color;
};
struct pointtype {
    int x, y;
};
struct viewporttype {
    int left, top, right, bottom;
    int clip;
};
struct arccoordstype {
    int x, y;
    int xstart, ystart, xend, yend;
};

PSCREEN_BEGIN_DECLS

/* --- starting and ending --- */
/* Opens the screen of *graphdriver's mode *graphmode in a window (DETECT: VGA, VGAHI, written
 * back); CHR fonts are then also looked for in pathtodriver (may be NULL). On failure
 * *graphdriver is the error code (grInvalidDriver, grInvalidMode, grNotDetected). */
PSCREEN_BGI_API void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
/* Closes the screen and frees the fonts loaded; harmless when none is open. */
PSCREEN_BGI_API void closegraph(void);
/* The driver and mode initgraph would choose: VGA and VGAHI. */
PSCREEN_BGI_API void detectgraph(int* graphdriver, int* graphmode);
/* The code of the last failure (then grOk again). */
PSCREEN_BGI_API int graphresult(void);
/* The text of an error code; "Unknown error" for a value that is none. */
PSCREEN_BGI_API char* grapherrormsg(int errorcode);
/* Reopens the screen in another mode of the driver and resets the settings; grInvalidMode else. */
PSCREEN_BGI_API void setgraphmode(int mode);
/* Closes the window (the text screen of a PC) until setgraphmode opens it again. */
PSCREEN_BGI_API void restorecrtmode(void);
/* Resets viewport, current point, colours, palette, styles, fill, text and write mode. */
PSCREEN_BGI_API void graphdefaults(void);
/* The mode, the highest mode of the driver, a mode's and the driver's names, and a driver's
 * lowest and highest modes (-1 for both when the driver is none). */
PSCREEN_BGI_API int getgraphmode(void);
PSCREEN_BGI_API int getmaxmode(void);
PSCREEN_BGI_API char* getmodename(int mode_number);
PSCREEN_BGI_API char* getdrivername(void);
PSCREEN_BGI_API void getmoderange(int graphdriver, int* lomode, int* himode);
/* Driver files are DOS code: a user driver is refused (grError), a registered one is accepted and
 * means VGA. */
PSCREEN_BGI_API int installuserdriver(const char* name, int (*detect)(void));
PSCREEN_BGI_API int registerbgidriver(void (*driver)(void));
PSCREEN_BGI_API int registerfarbgidriver(void* driver);
/* Kept for programs that call them: the buffer size has no effect; the memory calls are malloc
 * and free. */
PSCREEN_BGI_API unsigned setgraphbufsize(unsigned bufsize);
PSCREEN_BGI_API void* _graphgetmem(unsigned size);
PSCREEN_BGI_API void _graphfreemem(void* ptr, unsigned size);

/* --- the screen's size and the pixels' shape --- */
PSCREEN_BGI_API int getmaxx(void);
PSCREEN_BGI_API int getmaxy(void);
PSCREEN_BGI_API int getmaxcolor(void);
/* The pixel's shape: yasp is 10000, xasp / yasp its height over width as shown (4:3 screen). */
PSCREEN_BGI_API void getaspectratio(int* xasp, int* yasp);
PSCREEN_BGI_API void setaspectratio(int xasp, int yasp);

/* --- colours and palettes --- */
PSCREEN_BGI_API void setcolor(int color);
PSCREEN_BGI_API int getcolor(void);
/* Background: palette entry 0 takes the standard colour numbered color. */
PSCREEN_BGI_API void setbkcolor(int color);
PSCREEN_BGI_API int getbkcolor(void);
/* Entry colornum shows EGA colour color (0-63); grError for a value out of range. */
PSCREEN_BGI_API void setpalette(int colornum, int color);
/* Every entry from palette; an entry of -1 is left alone. */
PSCREEN_BGI_API void setallpalette(const struct palettetype* palette);
PSCREEN_BGI_API void getpalette(struct palettetype* palette);
PSCREEN_BGI_API struct palettetype* getdefaultpalette(void);
PSCREEN_BGI_API int getpalettesize(void);
/* Sets colour register colornum (the value an entry names, as on VGA) from the top six bits of
 * each component 0-255. */
PSCREEN_BGI_API void setrgbpalette(int colornum, int red, int green, int blue);

/* --- pixels, lines and the current point --- */
PSCREEN_BGI_API void putpixel(int x, int y, int color);
PSCREEN_BGI_API unsigned getpixel(int x, int y);
PSCREEN_BGI_API void moveto(int x, int y);
PSCREEN_BGI_API void moverel(int dx, int dy);
PSCREEN_BGI_API int getx(void);
PSCREEN_BGI_API int gety(void);
/* Draws in the line style and write mode; line leaves the current point, lineto and linerel
 * move it to the end. */
PSCREEN_BGI_API void line(int x1, int y1, int x2, int y2);
PSCREEN_BGI_API void lineto(int x, int y);
PSCREEN_BGI_API void linerel(int dx, int dy);
/* Line style (SOLID_LINE..USERBIT_LINE; upattern's bit 0 is the first pixel) and thickness
 * (NORM_WIDTH, THICK_WIDTH); grError and nothing changed for other values. */
PSCREEN_BGI_API void setlinestyle(int linestyle, unsigned upattern, int thickness);
PSCREEN_BGI_API void getlinesettings(struct linesettingstype* lineinfo);
/* COPY_PUT or XOR_PUT for lines, rectangles and polygon outlines. */
PSCREEN_BGI_API void setwritemode(int mode);
PSCREEN_BGI_API void rectangle(int left, int top, int right, int bottom);
/* numpoints points of two ints each; drawpoly joins them, fillpoly closes and fills it. */
PSCREEN_BGI_API void drawpoly(int numpoints, const int* polypoints);
PSCREEN_BGI_API void fillpoly(int numpoints, const int* polypoints);

/* --- circles, arcs and filled shapes --- */
/* Angles in degrees counterclockwise from 3 o'clock; circles follow the aspect ratio. */
PSCREEN_BGI_API void circle(int x, int y, int radius);
PSCREEN_BGI_API void arc(int x, int y, int stangle, int endangle, int radius);
PSCREEN_BGI_API void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius);
PSCREEN_BGI_API void fillellipse(int x, int y, int xradius, int yradius);
PSCREEN_BGI_API void pieslice(int x, int y, int stangle, int endangle, int radius);
PSCREEN_BGI_API void sector(int x, int y, int stangle, int endangle, int xradius, int yradius);
/* The centre and end points of the last arc, ellipse, pie slice or sector. */
PSCREEN_BGI_API void getarccoords(struct arccoordstype* arccoords);
/* A filled box without outline; bar3d outlines it with depth and a top when topflag. */
PSCREEN_BGI_API void bar(int left, int top, int right, int bottom);
PSCREEN_BGI_API void bar3d(int left, int top, int right, int bottom, int depth, int topflag);
/* Fills the region around (x, y) bounded by colour border; grNoFloodMem when memory ran out. */
PSCREEN_BGI_API void floodfill(int x, int y, int border);
/* Fill pattern (EMPTY_FILL..USER_FILL) and colour; grError and nothing changed for others. */
PSCREEN_BGI_API void setfillstyle(int pattern, int color);
/* An 8 x 8 pattern, a byte a row, bit 7 the left pixel; NULL is refused. */
PSCREEN_BGI_API void setfillpattern(const char* upattern, int color);
PSCREEN_BGI_API void getfillpattern(char* pattern);
PSCREEN_BGI_API void getfillsettings(struct fillsettingstype* fillinfo);

/* --- viewports, pages and clearing --- */
/* A viewport in screen pixels, clipped when clip; grError for corners off the screen or crossed. */
PSCREEN_BGI_API void setviewport(int left, int top, int right, int bottom, int clip);
PSCREEN_BGI_API void getviewsettings(struct viewporttype* viewport);
PSCREEN_BGI_API void clearviewport(void);
PSCREEN_BGI_API void cleardevice(void);
PSCREEN_BGI_API void setactivepage(int page);
PSCREEN_BGI_API void setvisualpage(int page);

/* --- images --- */
/* Bytes getimage needs for the rectangle (4 for its size, then the pixels); 0xFFFF when too big. */
PSCREEN_BGI_API unsigned imagesize(int left, int top, int right, int bottom);
/* Copies the rectangle into bitmap; the first two 16-bit words are its width and height. */
PSCREEN_BGI_API void getimage(int left, int top, int right, int bottom, void* bitmap);
/* Puts an image from getimage with its top-left at (left, top) by op (COPY_PUT..NOT_PUT). */
PSCREEN_BGI_API void putimage(int left, int top, const void* bitmap, int op);

/* --- text --- */
/* Draws text at the current point (outtext advances it when justified LEFT_TEXT horizontally)
 * or at (x, y), in the colour, font, direction, size and justification set. */
PSCREEN_BGI_API void outtext(const char* textstring);
PSCREEN_BGI_API void outtextxy(int x, int y, const char* textstring);
/* Font (DEFAULT_FONT..BOLD_FONT or installuserfont's number), direction and size (1-10; 0 uses
 * setusercharsize). A stroked font whose file is not found draws as the bitmap font scaled, with
 * grFontNotFound (grInvalidFont for a damaged file, grInvalidFontNum for a number that is none). */
PSCREEN_BGI_API void settextstyle(int font, int direction, int charsize);
PSCREEN_BGI_API void settextjustify(int horiz, int vert);
PSCREEN_BGI_API void setusercharsize(int multx, int divx, int multy, int divy);
PSCREEN_BGI_API void gettextsettings(struct textsettingstype* texttypeinfo);
PSCREEN_BGI_API int textwidth(const char* textstring);
PSCREEN_BGI_API int textheight(const char* textstring);
/* Adds a CHR file by name (looked for when first selected); its font number, or grError when 20
 * fonts are known. */
PSCREEN_BGI_API int installuserfont(const char* name);
/* A CHR file's bytes in memory as the font its header names; its number, or grInvalidFont. */
PSCREEN_BGI_API int registerbgifont(const void* font);
PSCREEN_BGI_API int registerfarbgifont(const void* font);

PSCREEN_END_DECLS

#endif
