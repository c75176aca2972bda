// Circles, arcs, ellipses, pie slices, sectors, bars, filled polygons and the flood fill, through
// the screen's shapes; a circle's vertical radius follows the aspect ratio.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bgi/fill.h"
#include "bgi/line_draw.h"
#include "bgi/state.h"
#include "pscreen/draw.h"
#include "pscreen/errors.h"
#include "pscreen/graphics.h"
#include "pscreen/screen.h"

using namespace pscreen::bgi;

namespace {

constexpr double PI = 3.14159265358979323846;

// The vertical radius that makes a circle look round: radius 100 with aspect 5000 to 10000 gives
// 50. Converting to double first avoids both integer division and overflow.
int aspect_radius(int radius) {
    const State& s = state();
    return to_pixels(static_cast<double>(radius) * s.xasp / s.yasp);
}

// Remembers the centre and end points for getarccoords, viewport-relative as given.
void remember_arc(int x, int y, int stangle, int endangle, int rx, int ry) {
    State& s = state();
    auto at = [&](int angle, int& px, int& py) {
        const double a = angle * PI / 180;
        px = to_pixels(x + rx * std::cos(a));
        // Subtracted because angles run counterclockwise while screen y grows downwards: at 90
        // degrees the point is ry above the centre.
        py = to_pixels(y - ry * std::sin(a));
    };
    s.arc_x = x;
    s.arc_y = y;
    at(stangle, s.arc_xstart, s.arc_ystart);
    at(endangle, s.arc_xend, s.arc_yend);
}

// An outline in the drawing colour, three pixels wide (the screen's widening) when the line is thick.
void outline_arc(int x, int y, int stangle, int endangle, int rx, int ry, int kind) {
    // A negative kind draws the whole ellipse and ignores the angles; otherwise kind is passed to
    // screen_arc and chooses between an open arc and a pie outline.
    const State& s = state();
    const uint32_t colour = pixel_colour(s.color);
    const bool thick = s.thickness == THICK_WIDTH;
    if (thick) screen_set_line_width(THICK_WIDTH);
    const float fx = static_cast<float>(to_screen_x(x)), fy = static_cast<float>(to_screen_y(y));
    const float frx = static_cast<float>(rx), fry = static_cast<float>(ry);
    if (kind < 0) screen_ellipse(fx, fy, frx, fry, colour, 0);
    else screen_arc(fx, fy, frx, fry, static_cast<float>(stangle), static_cast<float>(endangle), colour, kind);
    // The width is a setting of the screen, not of this call, so it must go back to 1 or later
    // shapes would come out thick.
    if (thick) screen_set_line_width(1);
}

// Paints the inside only. The fill scope ends on return, before the callers draw their outline.
void filled_arc(int x, int y, int stangle, int endangle, int rx, int ry, bool whole) {
    const FillScope fill;
    const float fx = static_cast<float>(to_screen_x(x)), fy = static_cast<float>(to_screen_y(y));
    if (whole) screen_ellipse(fx, fy, static_cast<float>(rx), static_cast<float>(ry), fill_colour(), 1);
    else
        screen_arc(fx, fy, static_cast<float>(rx), static_cast<float>(ry), static_cast<float>(stangle),
                   static_cast<float>(endangle), fill_colour(), PSCREEN_PIE_FILLED);
}

// Takes screen coordinates, and leaves the fill scope to the caller: fillpoly holds one around all
// its rows.
void fill_row(int x1, int x2, int y) {
    screen_line(0, static_cast<float>(x1), static_cast<float>(y), static_cast<float>(x2), static_cast<float>(y),
                fill_colour(), PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
}

}  // namespace

void circle(int x, int y, int radius) {
    // Doesn't go through remember_arc, so getarccoords still reports the arc or sector drawn
    // before.
    if (ready()) outline_arc(x, y, 0, 360, radius, aspect_radius(radius), -1);
}

void arc(int x, int y, int stangle, int endangle, int radius) {
    // No check here: ellipse makes it, and records the arc for getarccoords.
    ellipse(x, y, stangle, endangle, radius, aspect_radius(radius));
}

void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius) {
    if (!ready()) return;
    remember_arc(x, y, stangle, endangle, xradius, yradius);
    outline_arc(x, y, stangle, endangle, xradius, yradius, PSCREEN_ARC);
}

void fillellipse(int x, int y, int xradius, int yradius) {
    if (!ready()) return;
    // Fill first, so that the outline lies on top of it.
    filled_arc(x, y, 0, 360, xradius, yradius, true);
    outline_arc(x, y, 0, 360, xradius, yradius, -1);
}

void pieslice(int x, int y, int stangle, int endangle, int radius) {
    sector(x, y, stangle, endangle, radius, aspect_radius(radius));
}

void sector(int x, int y, int stangle, int endangle, int xradius, int yradius) {
    if (!ready()) return;
    remember_arc(x, y, stangle, endangle, xradius, yradius);
    filled_arc(x, y, stangle, endangle, xradius, yradius, false);
    outline_arc(x, y, stangle, endangle, xradius, yradius, PSCREEN_PIE);
}

void getarccoords(struct arccoordstype* arccoords) {
    if (!arccoords) return;
    const State& s = state();
    *arccoords = arccoordstype{s.arc_x, s.arc_y, s.arc_xstart, s.arc_ystart, s.arc_xend, s.arc_yend};
}

void bar(int left, int top, int right, int bottom) {
    if (ready()) fill_box(to_screen_x(left), to_screen_y(top), to_screen_x(right), to_screen_y(bottom));
}

void bar3d(int left, int top, int right, int bottom, int depth, int topflag) {
    if (!ready()) return;
    // The front face, filled and then outlined. bar and rectangle take viewport coordinates, while
    // draw_line below gets the screen ones worked out here.
    bar(left, top, right, bottom);
    const int l = to_screen_x(left), t = to_screen_y(top), r = to_screen_x(right), b = to_screen_y(bottom);
    rectangle(left, top, right, bottom);
    // The back edge is shifted right and up by depth: with depth 8, a front corner at (40, 100)
    // has its back corner at (48, 92). The sums are clamped, so extreme arguments can't overflow.
    const int rd = add_pixels(r, depth), ld = add_pixels(l, depth);
    const int bd = to_pixels(static_cast<double>(b) - depth), td = to_pixels(static_cast<double>(t) - depth);
    if (depth != 0) {
        draw_line(r, b, rd, bd);
        draw_line(rd, bd, rd, td);
    }
    // Without topflag the top edges are left out, as when another bar is to stand on this one.
    if (topflag) {
        draw_line(r, t, rd, td);
        draw_line(l, t, ld, td);
        draw_line(ld, td, rd, td);
    }
}

void fillpoly(int numpoints, const int* polypoints) {
    if (!ready()) return;
    if (!polypoints || numpoints < 2) {
        // Zero points is a quiet no-op, even with a null pointer; one point, a negative count or a
        // null array with points is an error.
        if (numpoints != 0) fail(grError);
        return;
    }
    // Even-odd rule, a scan line through each row's pixel centres.
    int low = polypoints[1], high = polypoints[1];
    for (int i = 1; i < numpoints; ++i)
        low = std::min(low, polypoints[2 * i + 1]), high = std::max(high, polypoints[2 * i + 1]);
    // Only rows on the screen: a polygon reaching far off it costs no more than one on it.
    low = std::max(low, -state().view.top);
    // Rows are viewport-relative here. With the viewport's top at 50 on a screen 200 high, y runs
    // from -50 to 149 at most.
    high = std::min(high, state().row->height - 1 - state().view.top);
    std::vector<double> crossings;
    const FillScope fill;
    for (int y = low; y <= high; ++y) {
        crossings.clear();
        for (int i = 0; i < numpoints; ++i) {
            const int* a = polypoints + 2 * i;
            // The modulo joins the last point to the first, so the polygon is closed whether or
            // not the caller repeats the first point.
            const int* b = polypoints + 2 * ((i + 1) % numpoints);
            // An edge counts when just one end is at or above the row. A corner the outline passes
            // through is then counted once, the crossings come in even numbers, and level edges
            // are skipped, which keeps the division below from dividing by zero. The bottom row
            // gets no crossings and is covered by the outline alone.
            if ((a[1] <= y) == (b[1] <= y)) continue;
            // For the edge (10, 0) to (20, 40), row 10 crosses at 10 + 10 * 10 / 40 = 12.5.
            crossings.push_back(a[0] + static_cast<double>(y - a[1]) * (b[0] - a[0]) / (b[1] - a[1]));
        }
        std::sort(crossings.begin(), crossings.end());
        // Sorted crossings pair up as entry and exit; the gap between one pair and the next is
        // outside and stays unfilled.
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Rounds inwards, to pixels whose centres lie inside: 12.5 to 20.25 fills 13 to 20. A
            // span from 12.2 to 12.8 gives 13 and 12, and the test below drops it.
            const int x1 = static_cast<int>(std::ceil(crossings[k])),
                      x2 = static_cast<int>(std::floor(crossings[k + 1]));
            if (x1 <= x2) fill_row(to_screen_x(x1), to_screen_x(x2), to_screen_y(y));
        }
    }
    drawpoly(numpoints, polypoints);
    const int* first = polypoints;
    const int* last = polypoints + 2 * (numpoints - 1);
    // Draws the closing edge only when the caller's points don't already end where they began.
    if (first[0] != last[0] || first[1] != last[1]) line(last[0], last[1], first[0], first[1]);
}

void floodfill(int x, int y, int border) {
    if (!ready()) return;
    // A copy of the text, because a failure of the fill is recognised by the message having
    // changed afterwards.
    const std::string before = pscreen_error_text();
    const FillScope fill;
    screen_flood_fill(static_cast<float>(to_screen_x(x)), static_cast<float>(to_screen_y(y)), fill_colour(),
                      pixel_colour(border));
    // The second test keeps a message that was merely cleared from counting as a failure.
    if (before != pscreen_error_text() && *pscreen_error_text()) fail(grNoFloodMem);
}
