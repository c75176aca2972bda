/* A loop that never pauses: it keeps repainting a band of the visible page in the next colour and
 * asks only key_hit, until a key ends it with status 0. In a page without threads it runs only
 * because key_hit gives the browser its turn. */
#include <pscreen.h>

int main(void) {
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 1, PSCREEN_WINDOWED, 0) != 0) return 1;
    int32_t colour = 1;
    while (!key_hit()) {
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 640; ++x) screen_set_pixel(x, y, colour);
        colour = colour % 15 + 1;
    }
    (void)key_poll();
    screen_close();
    return 0;
}
