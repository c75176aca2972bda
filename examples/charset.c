/* The 256 characters of the screen's font in a 16 x 16 grid: character (r - 1) * 16 + (c - 1) at
 * text row r, column c, white on blue, in a window titled "charset". Ends with 0 on a key or a
 * close request.
 * Builds on its own: cc charset.c $(pkg-config --cflags --libs pscreen) */
#include <pscreen.h>
#include <stdio.h>

int main(void) {
    screen_set_title("charset");
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 1, PSCREEN_WINDOWED, 0) != 0) {
        fprintf(stderr, "charset: %s\n", pscreen_error_text());
        return 1;
    }
    screen_set_color(15, 1);
    for (int32_t row = 1; row <= 16; ++row) {
        screen_locate(row, 1);
        /* Glyphs, not text: codes such as 10 (line feed) draw their symbol here. */
        for (int32_t col = 1; col <= 16; ++col) screen_put_glyph((row - 1) * 16 + (col - 1));
    }
    key_wait();
    screen_close();
    return 0;
}
