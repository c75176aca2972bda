/* A program that keeps names of its own which the library's functions also have, and calls the
 * library by the prefixed names PSCREEN_PREFIXED declares: prints "prefixed" and ends with status 0
 * when the library drew and its own names were left alone. */
#define PSCREEN_PREFIXED
#include <pscreen.h>
#include <stdio.h>

static int screen_width = 320, screen_height = 200;
static int score_row;
static void screen_locate(int row) { score_row = row; }

int main(void) {
    screen_locate(7);
    if (pscreen_screen_open(PSCREEN_MODE_320X200X8, 8, 1, PSCREEN_NO_WINDOW, 0) != 0) {
        fprintf(stderr, "%s\n", pscreen_error_text());
        return 1;
    }
    pscreen_screen_locate(2, 3);
    pscreen_screen_puts("score");
    pscreen_screen_line(0, 0, 0, 5, 5, 9, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
    const int ok = pscreen_screen_width() == screen_width && pscreen_screen_height() == screen_height &&
                   pscreen_screen_get_pixel(3, 3) == 9 && pscreen_screen_cursor_row() == 2 && score_row == 7;
    pscreen_screen_close();
    printf("%s\n", ok ? "prefixed" : "wrong");
    return ok ? 0 : 2;
}
