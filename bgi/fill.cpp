// setfillstyle, setfillpattern and BGI's twelve patterns, and filling with them: the screen's fill
// pattern, fixed to the screen as on a PC, its clear bits in the background colour.
#include "bgi/fill.h"

#include <cstring>

#include "bgi/state.h"
#include "pscreen/draw.h"
#include "pscreen/graphics.h"
#include "pscreen/screen.h"

using namespace pscreen::bgi;

namespace {

// Turns the fill settings held in the state into what the screen draws with. The setters store a
// style, a colour and eight rows; a FillScope hands rows and colour to the screen and takes the
// pattern away when it ends. fill_box shows the order: open a scope, then draw in fill_colour. The
// table is indexed by style number, so its rows must stay in the order of the constants named
// beside them.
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

}  // namespace

namespace pscreen::bgi {

// USER_FILL has no row in the table, so it must be caught before the lookup. The pointer leads
// into the state or the table: the caller frees nothing, and a later setfillpattern changes the
// user rows behind it.
const uint8_t* fill_rows() {
    const State& s = state();
    return s.fill_style == USER_FILL ? s.user_pattern : PATTERNS[s.fill_style];
}

uint32_t fill_colour() { return state().fill_style == EMPTY_FILL ? 0 : pixel_colour(state().fill_color); }

bool fill_is_plain() { return state().fill_style == EMPTY_FILL || state().fill_style == SOLID_FILL; }

// The decision is kept in patterned_, so the destructor takes back just what was set here, even if
// the style changes in between.
FillScope::FillScope() : patterned_(!fill_is_plain()) {
    if (patterned_) screen_set_fill_pattern(fill_rows(), fill_colour(), 0);
}

FillScope::~FillScope() {
    if (patterned_) screen_set_fill_pattern(nullptr, 0, 0);
}

void fill_box(int x1, int y1, int x2, int y2) {
    // Named so that it lives past the drawing call; an unnamed temporary would drop the pattern
    // before the box is drawn.
    const FillScope fill;
    screen_line(0, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
                fill_colour(), PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
}

}  // namespace pscreen::bgi

void setfillstyle(int pattern, int color) {
    // Checked before anything is stored: a bad style leaves the old fill in use, and fill_rows
    // never indexes past its table.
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
