/* Off-screen images as sprites on a 640 x 480 screen of 256 colours: a ship drawn once into an
 * image (shapes, a polygon, text, all aimed at the image), then put many times over a patterned
 * sky, transparent, mirrored and scaled, with labels drawn anywhere. The picture moves until a
 * key or a close request, or for the number of frames given as the first argument; a second
 * argument names a file the last picture is saved to. S saves it as image_sprites.png.
 * Builds on its own: cc image_sprites.c $(pkg-config --cflags --libs pscreen) */
#include <pscreen.h>
#include <stdio.h>
#include <stdlib.h>

static const uint8_t STARS[8] = {0x00, 0x40, 0x00, 0x00, 0x02, 0x00, 0x10, 0x00};

/* A 48 x 32 ship on colour 0, which the transparent puts leave out. */
static uintptr_t make_ship(void) {
    const uintptr_t ship = screen_image_create(48, 32);
    if (!ship) return 0;
    screen_set_target(ship);
    const float hull[] = {2, 20, 45, 20, 38, 29, 9, 29};
    screen_polygon(hull, 4, 6, 1);
    screen_ellipse(24, 14, 10, 6, 11, 1);
    screen_line(ship, 24, 2, 24, 20, 15, PSCREEN_LINE, PSCREEN_STYLE_SOLID, 0); /* the line keeps the image */
    screen_draw_text(13, 21, "P1", 14, PSCREEN_TRANSPARENT, PSCREEN_TEXT_8X8);
    screen_set_target(0);
    return ship;
}

static void draw_frame(uintptr_t ship, long n) {
    screen_set_fill_pattern(STARS, 15, 1);
    screen_line(0, 0, 0, 639, 479, 0, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, 0);
    screen_set_fill_pattern(NULL, 0, 0);
    const void* sprite = (const void*)ship;
    for (int32_t i = 0; i < 6; ++i) {
        const float x = (float)((n * (3 + i) + 90 * i) % 700 - 60), y = (float)(40 + 60 * i);
        screen_put_block(x, y, sprite, PSCREEN_PUT_TRANSPARENT);
        screen_put_block_scaled(600 - x, y + 20, sprite, -1, 1, PSCREEN_PUT_TRANSPARENT); /* mirrored */
    }
    screen_put_block_scaled(200, 380, sprite, 4, 2.5f, PSCREEN_PUT_TRANSPARENT);
    screen_draw_text(10, 10, "images as sprites", 14, PSCREEN_TRANSPARENT, PSCREEN_TEXT_8X16 | PSCREEN_TEXT_SCALE(2));
    screen_draw_text(420, 450, "x 4, x 2.5", 10, PSCREEN_TRANSPARENT, PSCREEN_TEXT_8X8 | PSCREEN_TEXT_SCALE(2));
}

int main(int argc, char** argv) {
    const long frames = argc > 1 ? strtol(argv[1], NULL, 10) : -1;
    screen_set_title("image_sprites");
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 2, PSCREEN_WINDOWED, 0) != 0) {
        fprintf(stderr, "image_sprites: %s\n", pscreen_error_text());
        return 1;
    }
    const uintptr_t ship = make_ship();
    if (!ship) {
        fprintf(stderr, "image_sprites: %s\n", pscreen_error_text());
        screen_close();
        return 1;
    }
    int32_t drawn = 0; /* the page drawn last */
    for (long n = 0; n != frames; ++n) {
        drawn = (int32_t)(n % 2 == 0);
        screen_set_pages(drawn, 1 - drawn); /* draw on the hidden page, show the one before */
        draw_frame(ship, n);
        const int32_t key = key_poll();
        if (key == 's' || key == 'S') {
            if (screen_save_image("image_sprites.png") != 0)
                fprintf(stderr, "image_sprites: %s\n", pscreen_error_text());
        } else if (key != PSCREEN_KEY_NONE) {
            break;
        }
        pause_ms(20);
    }
    screen_set_pages(-1, drawn); /* show the page drawn last */
    if (argc > 2 && screen_save_image(argv[2]) != 0) fprintf(stderr, "image_sprites: %s\n", pscreen_error_text());
    screen_image_free(ship);
    screen_close();
    return 0;
}
