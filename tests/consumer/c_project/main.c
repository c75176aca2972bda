/* Draws, reads back, prints, and saves the page as PNG and loads it back, through the library, so
 * its C++ code and its PNG codec run: prints "drawn" and ends with status 0 when the pixel, the
 * text and the loaded picture came back as drawn. The picture goes to the path given, else to
 * c_project.png. */
#include <pscreen.h>
#include <stdio.h>

int main(int argc, char** argv) {
    const char* picture = argc > 1 ? argv[1] : "c_project.png";
    if (screen_open(PSCREEN_MODE_320X200X8, 8, 1, PSCREEN_NO_WINDOW, 0) != 0) {
        fprintf(stderr, "%s\n", pscreen_error_text());
        return 1;
    }
    screen_line(0, 10, 10, 20, 20, 4, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
    screen_locate(1, 1);
    screen_puts("C");
    int ok = screen_get_pixel(15, 15) == 4 && screen_cursor_col() == 2;
    if (screen_save_image(picture) != 0) {
        fprintf(stderr, "%s\n", pscreen_error_text());
        ok = 0;
    }
    screen_clear(PSCREEN_CLEAR_PAGE);
    if (screen_load_image(picture, 0, 0, PSCREEN_IMAGE_PALETTE) != 0) {
        fprintf(stderr, "%s\n", pscreen_error_text());
        ok = 0;
    }
    ok = ok && screen_get_pixel(15, 15) == 4 && screen_get_pixel(25, 25) == 0;
    screen_close();
    printf("%s\n", ok ? "drawn" : "wrong");
    return ok ? 0 : 2;
}
