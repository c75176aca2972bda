// The line every outline is made of. A thick line is three lines side by side, moved across the
// line's minor axis as BGI draws them.
#include "bgi/line_draw.h"

#include <cstdlib>

#include "bgi/state.h"
#include "pscreen/graphics.h"
#include "pscreen/draw.h"
#include "pscreen/screen.h"

namespace pscreen::bgi {
namespace {

uint32_t reverse16(uint32_t v) {
    uint32_t r = 0;
    for (int i = 0; i < 16; ++i) r |= (v >> i & 1u) << (15 - i);
    return r;
}

void one_line(int x1, int y1, int x2, int y2, uint32_t colour, uint32_t pattern, int mode) {
    // The screen's write mode stays COPY between the layer's calls; XOR_PUT is BGI's and the screen's 1.
    if (mode == XOR_PUT) screen_set_write_mode(PSCREEN_PUT_XOR);
    screen_line(0, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
                colour, PSCREEN_LINE, reverse16(pattern), PSCREEN_COORDS_ABSOLUTE);
    if (mode == XOR_PUT) screen_set_write_mode(PSCREEN_PUT_COPY);
}

}  // namespace

uint32_t line_pattern() {
    switch (state().line_style) {
        case DOTTED_LINE: return 0xCCCC;
        case CENTER_LINE: return 0xFC78;
        case DASHED_LINE: return 0xF8F8;
        case USERBIT_LINE: return state().upattern & 0xFFFF;
        default: return 0xFFFF;
    }
}

void draw_line(int x1, int y1, int x2, int y2) {
    const State& s = state();
    const uint32_t colour = pixel_colour(s.color), pattern = line_pattern();
    one_line(x1, y1, x2, y2, colour, pattern, s.write_mode);
    if (s.thickness != THICK_WIDTH) return;
    const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
    for (int side : {-1, 1}) {
        const int ox = steep ? side : 0, oy = steep ? 0 : side;
        one_line(x1 + ox, y1 + oy, x2 + ox, y2 + oy, colour, pattern, s.write_mode);
    }
}

void draw_plain_line(int x1, int y1, int x2, int y2, uint32_t colour) {
    one_line(x1, y1, x2, y2, colour, 0xFFFF, COPY_PUT);
}

}  // namespace pscreen::bgi
