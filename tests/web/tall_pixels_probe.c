/* The web check's tall pixels: a 320 x 200 screen whose every line has a colour of its own (line y
 * shows entry y, no two entries alike), "ready 320x200" once it is drawn, then every change of what
 * screen_read_mouse reports as "x y buttons where". 'd' opens the doubled 640 x 200 x 4 screen
 * instead, line y in entry y % 16 (16 colours, no two alike), and says "ready 640x200"; any other
 * key ends it with status 0. */
#include <pscreen.h>
#include <stdio.h>

/* Opens mode, colours its lines and says so; 0 on success. */
static int show(int32_t mode, int32_t width, int32_t colours) {
    if (screen_open(mode, 8, 1, PSCREEN_WINDOWED, 0) != 0) return 1;
    for (int32_t y = 0; y < 200; ++y) {
        const int32_t c = y % colours;
        screen_palette_set(c,
                           colours == 16 ? PSCREEN_RGB(c * 16, 255 - c * 16, c * 5) : PSCREEN_RGB(c, 255 - c, c * 5));
        for (int32_t x = 0; x < width; ++x) screen_set_pixel(x, y, (uint32_t)c);
    }
    printf("ready %dx200\n", width);
    fflush(stdout);
    return 0;
}

int main(void) {
    if (show(PSCREEN_MODE_320X200X8, 320, 256) != 0) return 1;
    int32_t last_x = -1, last_y = -1, last_buttons = -1, last_where = -2;
    for (;;) {
        int32_t x = 0, y = 0, buttons = 0;
        const int32_t where = screen_read_mouse(&x, &y, NULL, &buttons);
        if (x != last_x || y != last_y || buttons != last_buttons || where != last_where) {
            printf("%d %d %d %d\n", x, y, buttons, where);
            fflush(stdout);
            last_x = x, last_y = y, last_buttons = buttons, last_where = where;
        }
        const int32_t key = key_poll();
        if (key == 'd') {
            screen_close();
            if (show(PSCREEN_MODE_640X200X4, 640, 16) != 0) return 1;
            last_where = -2;
        } else if (key != PSCREEN_KEY_NONE) {
            break;
        }
        pause_ms(5);
    }
    screen_close();
    return 0;
}
