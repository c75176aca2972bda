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

}  // namespace pscreen::bgi
