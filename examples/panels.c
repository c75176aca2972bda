/* The second step of drawing on a 640 x 480 screen of 256 colours: views framed and filled,
 * patterned fills that line up across shapes, an even-odd star, thick lines with round ends,
 * dashes, text drawn anywhere in every built-in font, turned and scaled, and an XOR rubber band
 * that follows the mouse without spoiling what it crosses. S saves the picture as panels.png;
 * Escape, another key or a close request ends the program, as does the number of frames given as
 * the first argument. A second argument names a file the picture is saved to at the end.
 * Builds on its own: cc panels.c $(pkg-config --cflags --libs pscreen) */
#include <pscreen.h>
#include <stdio.h>
#include <stdlib.h>

static const uint8_t HATCH[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
static const uint8_t BRICKS[8] = {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08};

/* A framed panel with its title; drawing inside it is clipped to it and counted from its corner. */
static void panel(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* title) {
    screen_reset_view();
    screen_set_view(x1, y1, x2, y2, 1, 15, 0);
    screen_draw_text(4, 4, title, 14, PSCREEN_TRANSPARENT, PSCREEN_TEXT_8X8);
}

static void draw_panels(void) {
    screen_set_color(15, 0);
    screen_clear(PSCREEN_CLEAR_PAGE);
    panel(10, 10, 309, 229, "patterns line up across shapes");
    screen_set_fill_pattern(HATCH, 11, PSCREEN_TRANSPARENT);
    screen_ellipse(90, 110, 70, 50, 0, 1);
    screen_line(0, 130, 60, 280, 200, 0, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, 0);
    screen_set_fill_pattern(BRICKS, 12, 4);
    screen_arc(210, 130, 60, 60, 200, 340, 0, PSCREEN_PIE_FILLED);
    screen_set_fill_pattern(NULL, 0, 0);

    panel(330, 10, 629, 229, "an even-odd star, a polygon");
    const float star[] = {150, 25, 205, 200, 60, 85, 240, 85, 95, 200};
    screen_polygon(star, 5, 13, 1);
    const float arrow[] = {20, 190, 60, 150, 60, 170, 100, 170, 100, 210, 60, 210, 60, 230};
    screen_polygon(arrow, 7, 10, 0);

    panel(10, 250, 309, 469, "thick lines, round ends, dashes");
    for (int32_t w = 1; w <= 9; w += 2) {
        screen_set_line_width(w);
        screen_line(0, 20, (float)(30 + 4 * w), 280, (float)(20 + 8 * w), (uint32_t)(40 + w), PSCREEN_LINE,
                    PSCREEN_STYLE_SOLID, 0);
    }
    screen_set_line_width(6);
    screen_line(0, 20, 140, 280, 140, 14, PSCREEN_LINE, 0xFF00, 0);
    screen_line(0, 30, 160, 120, 205, 9, PSCREEN_BOX, PSCREEN_STYLE_SOLID, 0);
    screen_set_line_width(3);
    screen_ellipse(210, 180, 60, 25, 10, 0);
    screen_set_line_width(1);

    panel(330, 250, 629, 469, "text anywhere");
    screen_draw_text(20, 30, "8 x 8", 15, PSCREEN_TRANSPARENT, PSCREEN_TEXT_8X8 | PSCREEN_TEXT_SCALE(2));
    screen_draw_text(20, 60, "8 x 14", 11, PSCREEN_TRANSPARENT, PSCREEN_TEXT_8X14 | PSCREEN_TEXT_SCALE(2));
    screen_draw_text(20, 100, "8 x 16", 10, 4, PSCREEN_TEXT_8X16 | PSCREEN_TEXT_SCALE(3));
    screen_draw_text(270, 200, "upwards", 12, PSCREEN_TRANSPARENT, PSCREEN_TEXT_8X16 | PSCREEN_TEXT_UP);
    screen_draw_text(20, 170, "\x01 \x03 \x0E \xB0\xB1\xB2\xDB", 14, PSCREEN_TRANSPARENT,
                     PSCREEN_TEXT_8X8 | PSCREEN_TEXT_SCALE(3));
    screen_reset_view();
}

/* The rubber band from the middle of the screen to (x, y), drawn or taken away again. */
static void band(int32_t x, int32_t y) {
    screen_set_write_mode(PSCREEN_PUT_XOR);
    screen_line(0, 320, 240, (float)x, (float)y, 15, PSCREEN_LINE, PSCREEN_STYLE_SOLID, 0);
    screen_set_write_mode(PSCREEN_PUT_COPY);
}

int main(int argc, char** argv) {
    const long frames = argc > 1 ? strtol(argv[1], NULL, 10) : -1;
    screen_set_title("panels");
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 1, PSCREEN_WINDOWED, 0) != 0) {
        fprintf(stderr, "panels: %s\n", pscreen_error_text());
        return 1;
    }
    draw_panels();
    int32_t bx = 320, by = 240;
    for (long n = 0; n != frames; ++n) {
        const int32_t key = key_poll();
        if (key == 's' || key == 'S') {
            if (screen_save_image("panels.png") != 0) fprintf(stderr, "panels: %s\n", pscreen_error_text());
        } else if (key != PSCREEN_KEY_NONE) {
            break;
        }
        int32_t mx = 0, my = 0;
        if (screen_read_mouse(&mx, &my, NULL, NULL) == PSCREEN_MOUSE_INSIDE && (mx != bx || my != by)) {
            band(bx, by); /* XOR twice: the old band is gone, the picture under it whole */
            band(mx, my);
            bx = mx;
            by = my;
        }
        pause_ms(15);
    }
    if (argc > 2 && screen_save_image(argv[2]) != 0) fprintf(stderr, "panels: %s\n", pscreen_error_text());
    screen_close();
    return 0;
}
