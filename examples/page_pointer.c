/* Pixels written straight into the work page through its pointer, under the screen's lock.
 * Ends on a key or a close request, or after the number of frames given as the first argument. */
#include <pscreen.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    const long frames = argc > 1 ? strtol(argv[1], NULL, 10) : -1;
    if (screen_open(PSCREEN_MODE_320X240X8, 8, 1, PSCREEN_WINDOWED, 0) != 0) {
        fprintf(stderr, "page_pointer: %s\n", pscreen_error_text());
        return 1;
    }
    /* Entries 16-31 of the built-in palette are a grey ramp; the pattern uses them. */
    const int32_t w = screen_width(), h = screen_height();
    for (long n = 0; n != frames; ++n) {
        /* The only page is the one shown, so the lock keeps the presentation from reading half a frame. */
        if (screen_lock() != 0) break;
        uint8_t* page = screen_page_pointer();
        const int32_t pitch = screen_page_pitch();
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* line = page + (size_t)y * (size_t)pitch;
            for (int32_t x = 0; x < w; ++x) line[x] = (uint8_t)(16 + (((x + n) ^ (y + n / 2)) >> 3 & 15));
        }
        screen_unlock();
        pause_ms(15);
        if (key_poll() != PSCREEN_KEY_NONE) break;
    }
    screen_close();
    return 0;
}
