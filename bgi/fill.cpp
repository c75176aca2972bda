// setfillstyle, setfillpattern and BGI's twelve patterns, and filling with them. A pattern row is
// drawn as a solid line of the background and a styled line of the fill colour, the style turned
// so that the pattern stays fixed to the screen as on a PC.
#include "bgi/fill.h"

#include <algorithm>
#include <cstring>

#include "bgi/state.h"
#include "pscreen/graphics.h"
#include "pscreen/screen.h"

using namespace pscreen::bgi;

namespace {

constexpr uint8_t PATTERNS[12][8] = {{0, 0, 0, 0, 0, 0, 0, 0},                           // EMPTY_FILL
                                     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},   // SOLID_FILL
                                     {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},   // LINE_FILL
                                     {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},   // LTSLASH_FILL
                                     {0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1, 0x83},   // SLASH_FILL
                                     {0x07, 0x83, 0xC1, 0xE0, 0x70, 0x38, 0x1C, 0x0E},   // BKSLASH_FILL
                                     {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},   // LTBKSLASH_FILL
                                     {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},   // HATCH_FILL
                                     {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},   // XHATCH_FILL
                                     {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},   // INTERLEAVE_FILL
                                     {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},   // WIDE_DOT_FILL
                                     {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}};  // CLOSE_DOT_FILL

void span_line(int x1, int x2, int y, uint32_t colour, uint32_t style) {
    screen_line(0, static_cast<float>(x1), static_cast<float>(y), static_cast<float>(x2), static_cast<float>(y), colour,
                PSCREEN_LINE, style, PSCREEN_COORDS_ABSOLUTE);
}

// The drawable columns of row y, narrowed to x1..x2; false when none.
bool clip_span(int& x1, int& x2, int y) {
    const State& s = state();
    const View whole{0, 0, s.row->width - 1, s.row->height - 1, true};
    const View& v = s.view.clip ? s.view : whole;
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max(x1, v.left);
    x2 = std::min(x2, v.right);
    return x1 <= x2 && y >= v.top && y <= v.bottom;
}

}  // namespace

namespace pscreen::bgi {

const uint8_t* fill_rows() {
    const State& s = state();
    return s.fill_style == USER_FILL ? s.user_pattern : PATTERNS[s.fill_style];
}

uint32_t fill_colour() { return state().fill_style == EMPTY_FILL ? 0 : pixel_colour(state().fill_color); }

bool fill_is_plain() { return state().fill_style == EMPTY_FILL || state().fill_style == SOLID_FILL; }

void fill_span(int x1, int x2, int y) {
    if (!clip_span(x1, x2, y)) return;
    const uint8_t row = fill_is_plain() ? 0xFF : fill_rows()[y & 7];
    if (row != 0xFF) span_line(x1, x2, y, 0, PSCREEN_STYLE_SOLID);
    if (row == 0) return;
    // Bit 15 of the style is the span's first pixel, x1; the pattern's bit 7 is column 0 mod 8.
    const uint32_t doubled = static_cast<uint32_t>(row) << 8 | row, turn = static_cast<uint32_t>(x1 & 7);
    const uint32_t style = (doubled << turn | doubled >> (16 - turn)) & 0xFFFF;
    span_line(x1, x2, y, fill_colour(), row == 0xFF ? uint32_t{PSCREEN_STYLE_SOLID} : style);
}

void fill_box(int x1, int y1, int x2, int y2) {
    if (y1 > y2) std::swap(y1, y2);
    if (fill_is_plain()) {
        const State& s = state();
        const View& v = s.view;
        if (x1 > x2) std::swap(x1, x2);
        if (s.view.clip)
            x1 = std::max(x1, v.left), x2 = std::min(x2, v.right), y1 = std::max(y1, v.top),
            y2 = std::min(y2, v.bottom);
        if (x1 > x2 || y1 > y2) return;
        screen_line(0, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
                    fill_colour(), PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
        return;
    }
    for (int y = y1; y <= y2; ++y) fill_span(x1, x2, y);
}

}  // namespace pscreen::bgi

void setfillstyle(int pattern, int color) {
    if (pattern < EMPTY_FILL || pattern > USER_FILL) {
        fail(grError);
        return;
    }
    state().fill_style = pattern;
    state().fill_color = static_cast<int>(pixel_colour(color));
}

void setfillpattern(const char* upattern, int color) {
    if (!upattern) {
        fail(grError);
        return;
    }
    std::memcpy(state().user_pattern, upattern, 8);
    state().fill_style = USER_FILL;
    state().fill_color = static_cast<int>(pixel_colour(color));
}

void getfillpattern(char* pattern) {
    if (pattern) std::memcpy(pattern, state().user_pattern, 8);
}

void getfillsettings(struct fillsettingstype* fillinfo) {
    if (fillinfo) *fillinfo = fillsettingstype{state().fill_style, state().fill_color};
}
