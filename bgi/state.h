// The one record of the graphics state a BGI program changes with its calls, and the helpers every
// call shares: the error for graphresult, the viewport's offset and the pscreen colour of a BGI one.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "bgi/modes.h"

namespace pscreen::bgi {

struct View {
    int left, top, right, bottom;
    bool clip;
};

struct State {
    bool open = false;       // a screen of ours is open (initgraph done, no closegraph)
    bool text_mode = false;  // restorecrtmode closed the window; setgraphmode reopens it
    int driver = 0, mode = 0;
    const ModeRow* row = nullptr;
    int result = 0;  // for graphresult
    int color = 15, bkcolor = 0;
    int cp_x = 0, cp_y = 0;  // the current point, viewport-relative
    View view{};
    int line_style = 0;
    unsigned upattern = 0xFFFF;
    int thickness = 1;
    int write_mode = 0;
    int fill_style = 1, fill_color = 15;
    uint8_t user_pattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    int font = 0, direction = 0, charsize = 1, horiz = 0, vert = 2;
    int multx = 1, divx = 1, multy = 1, divy = 1;
    int xasp = 10000, yasp = 10000;
    signed char entries[16] = {};  // the palette: each entry's EGA colour number (16-colour modes)
    uint32_t registers[256] = {};  // the colour registers the entries name, as packed RGB
    int arc_x = 0, arc_y = 0, arc_xstart = 0, arc_ystart = 0, arc_xend = 0, arc_yend = 0;
    int active_page = 0, visual_page = 0;
    std::string path;      // initgraph's pathtodriver, where fonts are looked for first
    int pending_key = -1;  // the code half of an extended key, for getch's next call
};

State& state();

// Leaves code for graphresult.
void fail(int code);
// True while graphics are on; else leaves grNoInitGraph and false.
bool ready();
// The mode's highest colour number.
int max_color();
// A BGI colour number as the screen's pixel value (kept within the mode's colours).
uint32_t pixel_colour(int color);
// A coordinate or distance rounded to pixels, kept within what an int holds whatever the arguments.
inline int to_pixels(double v) {
    const double limit = 1e9;
    return static_cast<int>(std::llround(v < -limit ? -limit : v > limit ? limit : v));
}
// a + b, kept within +-10^9 like to_pixels instead of overflowing.
inline int add_pixels(int a, int b) { return to_pixels(static_cast<double>(a) + b); }
// The viewport's corner added to a viewport point.
inline int to_screen_x(int x) { return add_pixels(state().view.left, x); }
inline int to_screen_y(int y) { return add_pixels(state().view.top, y); }

}  // namespace pscreen::bgi
