/* The web check's tall pixels: a 320 x 200 screen whose every line has a colour of its own (line y
 * shows entry y, no two entries alike), "ready" once it is drawn, then every change of what
 * screen_read_mouse reports as "x y buttons where"; a key ends it with status 0. */
#include <pscreen.h>
#include <stdio.h>

int main(void) {
    if (screen_open(PSCREEN_MODE_320X200X8, 8, 1, PSCREEN_WINDOWED, 0) != 0) return 1;
    for (int32_t y = 0; y < 200; ++y) {
        screen_palette_set(y, PSCREEN_RGB(y, 255 - y, y * 5));
        for (int32_t x = 0; x < 320; ++x) screen_set_pixel(x, y, (uint32_t)y);
    }
    printf("ready\n");
    fflush(stdout);
    int32_t last_x = -1, last_y = -1, last_buttons = -1, last_where = -2;
    while (!key_hit()) {
        int32_t x = 0, y = 0, buttons = 0;
        const int32_t where = screen_read_mouse(&x, &y, NULL, &buttons);
        if (x != last_x || y != last_y || buttons != last_buttons || where != last_where) {
            printf("%d %d %d %d\n", x, y, buttons, where);
            fflush(stdout);
            last_x = x, last_y = y, last_buttons = buttons, last_where = where;
        }
        pause_ms(5);
    }
    (void)key_poll();
    screen_close();
    return 0;
}
