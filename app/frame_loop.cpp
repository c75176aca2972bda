// Placeholder frame loop until the cube arrives.
#include "app/frame_loop.h"

#include "input/key_queue.h"
#include "screen/screen.h"

void frame_draw(FrameState&) {}
int64_t frame_loop(FrameState&) { return 0; }
int cube_main() {
    screen_open(18, 8, 2, 0, 0);
    program_end(0);
}
