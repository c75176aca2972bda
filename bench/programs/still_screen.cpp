// A still screen: the demonstration's first picture, then nothing but a wait for a key, for
// measuring what an unchanged picture costs (scripts/measure-still.sh).
#include "app/frame_loop.h"
#include "input/key_queue.h"
#include "screen/screen.h"

using namespace pscreen;

int main() {
    if (screen_open(CUBE_SCREEN_MODE, CUBE_DEPTH, CUBE_PAGES, 0, 0) != 0) return 1;
    FrameState state = INITIAL_FRAME_STATE;
    frame_draw(state);  // drawn on the hidden page, shown by the next frame's page change
    frame_draw(state);
    (void)key_wait();
    screen_close();
    return 0;
}
