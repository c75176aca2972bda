/* A sprite over a drawn background: the sprite is drawn once and got as a block, then put with
 * XOR, so that a second put at the same place takes it off again. Two pages are flipped: each
 * frame takes the sprite off the hidden page where that page last showed it, puts it at its new
 * place and shows the page. The arrow keys move it 8 pixels; Escape or a close request ends the
 * program, as does the number of frames given as the first argument. A second argument names a
 * file that the shown picture is saved to at the end (PNG or BMP by its extension).
 * Builds on its own: cc sprites.c $(pkg-config --cflags --libs pscreen) */
#include <pscreen.h>
#include <stdio.h>
#include <stdlib.h>

enum { SIZE = 16, STEP = 8, START_X = 100, START_Y = 92 };

/* Colour 14 (yellow) puts onto blue (1) as 15 (white) and onto green (2) as 12 (light red). */
static void draw_sprite(void) {
    screen_clear(PSCREEN_CLEAR_PAGE);
    screen_circle(SIZE / 2, SIZE / 2, 6, 14, 1);
    screen_line(0, SIZE / 2 - 2, SIZE / 2, SIZE / 2 + 2, SIZE / 2, 0, PSCREEN_LINE, PSCREEN_STYLE_SOLID,
                PSCREEN_COORDS_ABSOLUTE);
}

/* Blue on the left half, green on the right, a frame and a few rings. */
static void draw_background(void) {
    const int32_t w = screen_width(), h = screen_height();
    screen_set_color(14, 1);
    screen_clear(PSCREEN_CLEAR_PAGE);
    screen_line(0, (float)(w / 2), 0, (float)(w - 1), (float)(h - 1), 2, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID,
                PSCREEN_COORDS_ABSOLUTE);
    screen_line(0, 0, 0, (float)(w - 1), (float)(h - 1), 7, PSCREEN_BOX, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
    for (int32_t r = 20; r <= 60; r += 20) screen_circle((float)(w / 4), (float)(h - 100), (float)r, 11, 0);
    screen_locate(2, 3);
    screen_puts("Arrow keys move the sprite; Escape ends.");
}

int main(int argc, char** argv) {
    const long frames = argc > 1 ? strtol(argv[1], NULL, 10) : -1;
    screen_set_title("sprites");
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 2, PSCREEN_WINDOWED, 0) != 0) {
        fprintf(stderr, "sprites: %s\n", pscreen_error_text());
        return 1;
    }
    screen_set_pages(1, 0);
    draw_sprite();
    static uint8_t sprite[12 + SIZE * SIZE];
    if (screen_get_block(0, 0, SIZE - 1, SIZE - 1, sprite, (int32_t)sizeof sprite) != 0) {
        fprintf(stderr, "sprites: %s\n", pscreen_error_text());
        return 1;
    }
    draw_background();
    screen_copy_page(1, 0);
    /* Where each page shows the sprite; -1: nowhere yet. */
    int32_t shown_x[2] = {-1, -1}, shown_y[2] = {-1, -1};
    int32_t x = START_X, y = START_Y;
    for (long n = 0; n != frames; ++n) {
        const int32_t work = (int32_t)(n % 2);
        screen_set_pages(work, 1 - work);
        if (shown_x[work] >= 0) screen_put_block((float)shown_x[work], (float)shown_y[work], sprite, PSCREEN_PUT_XOR);
        screen_put_block((float)x, (float)y, sprite, PSCREEN_PUT_XOR);
        shown_x[work] = x;
        shown_y[work] = y;
        screen_set_pages(work, work);
        screen_wait_retrace();
        const int32_t key = key_poll();
        if (key == PSCREEN_KEY_LEFT) x -= STEP;
        else if (key == PSCREEN_KEY_RIGHT) x += STEP;
        else if (key == PSCREEN_KEY_UP) y -= STEP;
        else if (key == PSCREEN_KEY_DOWN) y += STEP;
        else if (key == PSCREEN_KEY_ESCAPE || key == PSCREEN_KEY_WINDOW_CLOSE) break;
    }
    if (argc > 2 && screen_save_image(argv[2]) != 0) fprintf(stderr, "sprites: %s\n", pscreen_error_text());
    screen_close();
    return 0;
}
