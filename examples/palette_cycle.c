/* Palette cycling: a picture drawn once, set in motion by rotating its colours.
 * Ends on a key or a close request, or after the number of frames given as the first argument.
 * Builds on its own: cc palette_cycle.c $(pkg-config --cflags --libs pscreen) */
#include <pscreen.h>
#include <stdio.h>
#include <stdlib.h>

enum { FIRST = 16, COUNT = 240 };

/* One colour of a rainbow of COUNT steps. */
static uint32_t rainbow(int i) {
    const int part = i / 40, t = (i % 40) * 255 / 39;
    switch (part) {
        case 0: return PSCREEN_RGB(255, t, 0);
        case 1: return PSCREEN_RGB(255 - t, 255, 0);
        case 2: return PSCREEN_RGB(0, 255, t);
        case 3: return PSCREEN_RGB(0, 255 - t, 255);
        case 4: return PSCREEN_RGB(t, 0, 255);
        default: return PSCREEN_RGB(255, 0, 255 - t);
    }
}

int main(int argc, char** argv) {
    const long frames = argc > 1 ? strtol(argv[1], NULL, 10) : -1;
    if (screen_open(PSCREEN_MODE_320X200X8, 8, 1, PSCREEN_WINDOWED, 0) != 0) {
        fprintf(stderr, "palette_cycle: %s\n", pscreen_error_text());
        return 1;
    }
    /* Rings around the centre, each pixel naming one of the cycled entries. */
    const int32_t w = screen_width(), h = screen_height();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t dx = x - w / 2, dy = y - h / 2;
            screen_set_pixel(x, y, FIRST + (uint32_t)((dx * dx + dy * dy) / 48 % COUNT));
        }
    uint32_t colours[COUNT];
    for (long n = 0; n != frames; ++n) {
        for (int i = 0; i < COUNT; ++i) colours[i] = rainbow((int)((i + n) % COUNT));
        screen_palette_set_range(FIRST, COUNT, colours);
        pause_ms(20);
        if (key_poll() != PSCREEN_KEY_NONE) break;
    }
    screen_close();
    return 0;
}
