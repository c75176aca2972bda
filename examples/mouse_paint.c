/* Painting with the mouse: while the left button is held over the picture, the pixel under the
 * pointer turns white (colour 15). Ends on a key or a close request with status 0.
 * Builds on its own: cc mouse_paint.c $(pkg-config --cflags --libs pscreen) */
#include <pscreen.h>
#include <stdio.h>

int main(void) {
    screen_set_title("mouse_paint");
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 1, PSCREEN_WINDOWED, 0) != 0) {
        fprintf(stderr, "mouse_paint: %s\n", pscreen_error_text());
        return 1;
    }
    while (key_poll() == PSCREEN_KEY_NONE) {
        int32_t x, y, buttons;
        if (screen_read_mouse(&x, &y, NULL, &buttons) == PSCREEN_MOUSE_INSIDE && (buttons & PSCREEN_BUTTON_LEFT))
            screen_set_pixel(x, y, 15);
        pause_ms(5);
    }
    screen_close();
    return 0;
}
