// Pixels, lines, the current point, rectangles and polygon outlines.
#include "bgi/line_draw.h"
#include "bgi/state.h"
#include "pscreen/graphics.h"
#include "pscreen/pixels.h"

using namespace pscreen::bgi;

// Draws pixels, lines and outlines from coordinates relative to the view. Each drawing call first
// asks ready, then converts its points with to_screen_x and to_screen_y, and the line shapes hand
// them to draw_line, which applies the state's colour, style and write mode. The current point is
// kept unconverted, so lineto can pass it to line like any other argument.
void putpixel(int x, int y, int color) {
    if (!ready()) return;
    x = to_screen_x(x);
    y = to_screen_y(y);
    screen_set_pixel(x, y, pixel_colour(color));  // clipped by the screen's view
}

unsigned getpixel(int x, int y) {
    if (!ready()) return 0;
    return screen_get_pixel(to_screen_x(x), to_screen_y(y));
}

void moveto(int x, int y) {
    state().cp_x = x;
    state().cp_y = y;
}

void moverel(int dx, int dy) { moveto(add_pixels(state().cp_x, dx), add_pixels(state().cp_y, dy)); }
int getx(void) { return state().cp_x; }
int gety(void) { return state().cp_y; }

void line(int x1, int y1, int x2, int y2) {
    if (ready()) draw_line(to_screen_x(x1), to_screen_y(y1), to_screen_x(x2), to_screen_y(y2));
}

void lineto(int x, int y) {
    // Drawn before moveto, which overwrites the starting point. The point moves even when line
    // draws nothing.
    line(state().cp_x, state().cp_y, x, y);
    moveto(x, y);
}

void linerel(int dx, int dy) { lineto(add_pixels(state().cp_x, dx), add_pixels(state().cp_y, dy)); }

void setlinestyle(int linestyle, unsigned upattern, int thickness) {
    if (linestyle < SOLID_LINE || linestyle > USERBIT_LINE || (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
        fail(grError);
        return;
    }
    State& s = state();
    s.line_style = linestyle;
    // line_style must already be set, as line_pattern reads it: DASHED_LINE stores 0xF8F8. A user
    // pattern keeps its low 16 bits, so 0x1F0F0 becomes 0xF0F0.
    s.upattern = linestyle == USERBIT_LINE ? upattern & 0xFFFF : line_pattern();
    s.thickness = thickness;
}

void getlinesettings(struct linesettingstype* lineinfo) {
    if (!lineinfo) return;
    *lineinfo = linesettingstype{state().line_style, line_pattern(), state().thickness};
}

void setwritemode(int mode) {
    if (mode != COPY_PUT && mode != XOR_PUT) {
        fail(grError);
        return;
    }
    state().write_mode = mode;
}

void rectangle(int left, int top, int right, int bottom) {
    if (!ready()) return;
    const int l = to_screen_x(left), t = to_screen_y(top), r = to_screen_x(right), b = to_screen_y(bottom);
    // Each pixel once, so that an XOR rectangle drawn twice leaves nothing.
    draw_line(l, t, r, t);
    // Top and bottom are the same row; a second line would erase the first under XOR.
    if (b == t) return;
    draw_line(l, b, r, b);
    if (b - t < 2 && t - b < 2) return;  // both within +-10^9: no overflow
    // The sides leave out the corner rows: from 10 to 20 they run 11 to 19. With the corners
    // swapped the step is -1 and they run 19 to 11.
    const int step = b > t ? 1 : -1;
    draw_line(r, t + step, r, b - step);
    if (l != r) draw_line(l, t + step, l, b - step);
}

void drawpoly(int numpoints, const int* polypoints) {
    if (!ready()) return;
    if (!polypoints || numpoints < 2) {
        // Zero or one point draws nothing and is no error; a negative count, or a null array with
        // more points, is.
        if (numpoints != 0 && numpoints != 1) fail(grError);
        return;
    }
    for (int i = 1; i < numpoints; ++i) {
        // Points are x, y pairs, so n points give n - 1 lines. The shape is not closed: a caller
        // who wants that repeats the first point at the end.
        const int* a = polypoints + 2 * (i - 1);
        draw_line(to_screen_x(a[0]), to_screen_y(a[1]), to_screen_x(a[2]), to_screen_y(a[3]));
    }
}
