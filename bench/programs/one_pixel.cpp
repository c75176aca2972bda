// The least a program showing frames at the demonstration's pace costs: the demonstration's
// screen, pause and key poll, with one pixel changed a frame, so that every frame is presented
// with a change of one pixel. The comparison scripts measure it beside the demonstration and the
// SDL2 peer: what remains there is the cost of a frame itself (wake-ups, requests, the window
// system's work per frame), which no drawing can save.
#include <pscreen.h>

#include "app/frame_loop.h"

int main() {
    if (screen_open(CUBE_SCREEN_MODE, CUBE_DEPTH, 1, 0, 0) != 0) return 1;
    for (uint32_t frame = 0;; ++frame) {
        screen_set_pixel(320, 240, frame % 2 ? 15 : 0);
        pause_ms(FRAME_PAUSE_MS);
        if (key_poll() != 0) break;
    }
    screen_close();
    return 0;
}
