// The graphics state and the checks every call makes with it.
#include "bgi/state.h"

#include "pscreen/graphics.h"

namespace pscreen::bgi {

State& state() {
    static State s;
    return s;
}

void fail(int code) { state().result = code; }

bool ready() {
    if (state().open) return true;
    fail(grNoInitGraph);
    return false;
}

int max_color() { return state().row ? state().row->colours - 1 : 15; }

uint32_t pixel_colour(int color) { return static_cast<uint32_t>(color) & static_cast<uint32_t>(max_color()); }

bool drawable(int x, int y) {
    const State& s = state();
    if (!s.row) return false;
    if (s.view.clip) return x >= s.view.left && x <= s.view.right && y >= s.view.top && y <= s.view.bottom;
    return x >= 0 && y >= 0 && x < s.row->width && y < s.row->height;
}

}  // namespace pscreen::bgi
