/* Ellipses, circles, arcs, pies and a flood fill on a 640 x 480 screen of 256 colours. S saves
 * the picture as shapes.png; Escape, another key or a close request ends the program, as does the
 * number of frames given as the first argument. A second argument names a file that the picture
 * is saved to at the end (PNG or BMP by its extension).
 * Builds on its own: cc shapes.c $(pkg-config --cflags --libs pscreen) */
#include <pscreen.h>
#include <stdio.h>
#include <stdlib.h>

/* Saves the shown picture as shapes.png. */
static int save_picture(void) { return screen_save_image("shapes.png"); }

static void draw_shapes(void) {
    screen_set_color(15, 0);
    screen_clear(PSCREEN_CLEAR_PAGE);
    /* An outline and a filled ellipse. */
    screen_ellipse(120, 110, 90, 60, 14, 0);
    screen_ellipse(120, 110, 60, 30, 4, 1);
    /* A circle outline, its inside flood-filled up to the outline's colour. */
    screen_circle(320, 110, 70, 10, 0);
    screen_flood_fill(320, 110, 2, 10);
    /* Arcs of one ellipse: the upper right quarter and the lower half. */
    screen_arc(520, 110, 80, 50, 0, 90, 12, PSCREEN_ARC);
    screen_arc(520, 110, 80, 50, 180, 360, 11, PSCREEN_ARC);
    /* A pie cut from 30 to 300 degrees, and the missing slice filled. */
    screen_arc(160, 330, 100, 100, 30, 300, 13, PSCREEN_PIE);
    screen_arc(174, 334, 100, 100, 300, 30, 9, PSCREEN_PIE_FILLED);
    /* A ring of small filled circles in the palette's rainbow. */
    for (int32_t i = 0; i < 12; ++i) screen_circle((float)(420 + 15 * i), 400, 6, (uint32_t)(32 + 2 * i), 1);
    screen_locate(29, 2);
    screen_printf("%d shapes; S saves shapes.png", 8 + 12);
}

int main(int argc, char** argv) {
    const long frames = argc > 1 ? strtol(argv[1], NULL, 10) : -1;
    screen_set_title("shapes");
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 1, PSCREEN_WINDOWED, 0) != 0) {
        fprintf(stderr, "shapes: %s\n", pscreen_error_text());
        return 1;
    }
    draw_shapes();
    for (long n = 0; n != frames; ++n) {
        const int32_t key = key_poll();
        if (key == 's' || key == 'S') {
            if (save_picture() != 0) fprintf(stderr, "shapes: %s\n", pscreen_error_text());
        } else if (key != PSCREEN_KEY_NONE) {
            break;
        }
        pause_ms(15);
    }
    if (argc > 2 && screen_save_image(argv[2]) != 0) fprintf(stderr, "shapes: %s\n", pscreen_error_text());
    screen_close();
    return 0;
}
