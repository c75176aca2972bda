// setviewport, getviewsettings, clearviewport, cleardevice and the pages.
#include "bgi/view.h"

#include "bgi/state.h"
#include "pscreen/graphics.h"
#include "pscreen/screen.h"

using namespace pscreen::bgi;

namespace pscreen::bgi {

// Reads the view from the state, so it must run after the view is stored, and again after anything
// that resets the screen's clipping.
void apply_view() {
    const View& v = state().view;
    // Points stay screen pixels (absolute): the layer adds the viewport's corner itself, as the
    // current point and a viewport without clipping need.
    if (v.clip) screen_set_view(v.left, v.top, v.right, v.bottom, -1, -1, 1);
    else screen_reset_view();
}

}  // namespace pscreen::bgi

void setviewport(int left, int top, int right, int bottom, int clip) {
    if (!ready()) return;
    State& s = state();
    // The edges are inclusive: on a screen 640 wide, right may be 639 at most, and left equal to
    // right is a viewport one pixel wide. A refused call leaves the old viewport and current point
    // in place.
    if (left < 0 || top < 0 || right >= s.row->width || bottom >= s.row->height || left > right || top > bottom) {
        fail(grError);
        return;
    }
    s.view = View{left, top, right, bottom, clip != 0};
    // The current point is relative to the viewport, so this moves it to the new top left corner.
    s.cp_x = s.cp_y = 0;
    apply_view();
}

void getviewsettings(struct viewporttype* viewport) {
    if (!viewport) return;
    const View& v = state().view;
    *viewport = viewporttype{v.left, v.top, v.right, v.bottom, v.clip ? 1 : 0};
}

void clearviewport(void) {
    if (!ready()) return;
    State& s = state();
    // The view already holds screen pixels, so its corners are passed without to_screen_x and
    // to_screen_y.
    screen_line(0, static_cast<float>(s.view.left), static_cast<float>(s.view.top), static_cast<float>(s.view.right),
                static_cast<float>(s.view.bottom), 0, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, 0);
    s.cp_x = s.cp_y = 0;
}

void cleardevice(void) {
    if (!ready()) return;
    // Clipping is lifted first, or only the part inside the viewport would be cleared. The state's
    // view is untouched, so apply_view can restore it afterwards.
    screen_reset_view();
    screen_line(0, 0, 0, static_cast<float>(state().row->width - 1), static_cast<float>(state().row->height - 1), 0,
                PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, 0);
    apply_view();
    // This is the viewport's corner, which need not be the screen's.
    state().cp_x = state().cp_y = 0;
}

void setactivepage(int page) {
    if (!ready()) return;
    if (page < 0 || page >= state().row->pages) {
        fail(grError);
        return;
    }
    state().active_page = page;
    // The first argument is the page drawn on and the second the page shown; -1 stands for the one
    // this call doesn't set.
    screen_set_pages(page, -1);
}

void setvisualpage(int page) {
    if (!ready()) return;
    // Pages count from 0, so a mode with one page accepts only page 0.
    if (page < 0 || page >= state().row->pages) {
        fail(grError);
        return;
    }
    state().visual_page = page;
    screen_set_pages(-1, page);
}
