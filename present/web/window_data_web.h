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
};
static_assert(offsetof(WebFrame, count) == 12 && offsetof(WebFrame, rects) == 16 &&
                  offsetof(WebFrame, title_changed) == 16 + 16 * DAMAGE_MAX_RECTS,
              "the page script reads WebFrame by these word offsets");

struct WebWindowData {
    std::vector<uint8_t> pixels;
    WebFrame frame;
};

// Guarded by the presentation lock.
extern WebWindowData web;

}  // namespace pscreen
