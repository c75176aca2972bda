// The state record of the browser back end: the page's picture in canvas pixels and what the page
// script reads of it after each frame. The page's requestAnimationFrame loop plays the update
// thread: it calls the entry points of web_page.h on the browser's main thread, each under the
// presentation lock, while the program runs on a worker (or, without threads, between its yields).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "present/damage.h"

namespace pscreen {

// What one frame of the page leaves for the page script, at a fixed layout (read as 32-bit words).
struct WebFrame {
    int32_t width;  // canvas pixels: the page's width and display lines; 0 while no screen is shown
    int32_t height;
    uint8_t* pixels;  // width * height pixels, 4 bytes each in canvas order: red, green, blue, 255
    int32_t count;    // rectangles changed by this frame, top to bottom
    DisplayRect rects[DAMAGE_MAX_RECTS];
    int32_t title_changed;  // title holds a new title for the document
    const char* title;
    int32_t cursor_hidden;  // the program asked for no cursor over the canvas
    int32_t generation;     // counts the screens started: a new one may have a new size
    // Nothing changed for a while: the page stops asking for frames and waits (Atomics.waitAsync)
    // on wake, which the program's side sets to 1 and notifies once it has something to show.
    int32_t idle;
    int32_t wake;
    // The picture for a page that looks colours up itself (WebGL): pixels holds palette indices,
    // one byte each, and palette the screen's 256 colours as canvas words (alpha 255), new when
    // palette_changed. 0: pixels holds RGBA.
    int32_t indexed;
    int32_t palette_changed;
    const uint32_t* palette;
    // The program wants the pointer captured: the page asks for the pointer lock (at once, and at
    // each press on the canvas while it has none) or, at 0, lets it go.
    int32_t capture;
    // Lines the picture is shown tall at factor 1 (SCREEN_ASPECT as read at the start): height, or
    // more for tall pixels, each canvas line then showing the page line pscreen_web_scaled_line names.
    int32_t shown_height;
};
static_assert(offsetof(WebFrame, shown_height) == 4 * 30 && offsetof(WebFrame, capture) == 4 * 29 &&
                  offsetof(WebFrame, palette) == 4 * 28 && offsetof(WebFrame, wake) == 4 * 25 &&
                  offsetof(WebFrame, count) == 12 && offsetof(WebFrame, rects) == 16 &&
                  offsetof(WebFrame, title_changed) == 16 + 16 * DAMAGE_MAX_RECTS,
              "the page script reads WebFrame by these word offsets");

// A page that saw this many frames change nothing goes idle (about a sixth of a second at 60 Hz).
inline constexpr int32_t WEB_IDLE_AFTER_FRAMES = 10;

struct WebWindowData {
    std::vector<uint8_t> pixels;  // room for RGBA, whichever the page asks for
    uint32_t palette[256];
    WebFrame frame;
    int32_t quiet_frames;  // frames in a row that changed nothing
};

// Clears the record for a new start or after a stop, keeping what the page relies on across
// screens: the generation count and the idle hand-shake.
void web_data_reset();
// True when the page waits idle and the program's side has marked lines or made a request: it must
// be woken. Caller holds the lock.
bool web_page_has_work();

// Guarded by the presentation lock.
extern WebWindowData web;

}  // namespace pscreen
