/* Draws, reads back and prints through the library, so its C++ code runs: status 0 when the pixel
 * and the text came back as drawn. */
#include <pscreen.h>
#include <stdio.h>

int main(void) {
    if (screen_open(PSCREEN_MODE_320X200X8, 8, 1, PSCREEN_NO_WINDOW, 0) != 0) {
        fprintf(stderr, "%s\n", pscreen_error_text());
        return 1;
    }
    screen_line(0, 10, 10, 20, 20, 4, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
    screen_locate(1, 1);
    screen_puts("C");
    int ok = screen_get_pixel(15, 15) == 4 && screen_cursor_col() == 2;
    screen_close();
    printf("%s\n", ok ? "drawn" : "wrong");
    return ok ? 0 : 2;
}
