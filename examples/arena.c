/* A small game: walk a walled arena and pick up the ten gems. The keys move you while they are
 * held (W/S or Up/Down forward and back, A/D sideways, read together each frame with key_state),
 * the captured mouse turns you (its motion is unbounded, so you can spin round and round), and a
 * gamepad's sticks do the same. Space or a click captures the mouse again after Tab let it go;
 * Esc or closing the window ends the game.
 * Builds on its own: cc arena.c -lm $(pkg-config --cflags --libs pscreen) */
#include <math.h>
#include <pscreen.h>
#include <stdio.h>

#define GEMS 10
#define SIZE 200.0f /* the arena, in world units */

typedef struct {
    float x, y;
    int taken;
} Gem;

/* A world point onto the screen: the arena fills a 400-pixel square in the middle of 640 x 480. */
static float sx(float x) { return 120.0f + x * 2.0f; }
static float sy(float y) { return 40.0f + y * 2.0f; }

static void draw(float px, float py, float heading, const Gem* gems, int taken, int captured) {
    char line[80];
    screen_clear(PSCREEN_CLEAR_PAGE);
    screen_line(0, sx(0), sy(0), sx(SIZE), sy(SIZE), 8, PSCREEN_BOX, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
    for (int i = 0; i < GEMS; ++i)
        if (!gems[i].taken) screen_circle(sx(gems[i].x), sy(gems[i].y), 4, 14, 1);
    /* The player: a circle and a line the way it faces. */
    screen_circle(sx(px), sy(py), 6, 10, 0);
    screen_line(0, sx(px), sy(py), sx(px + cosf(heading) * 8), sy(py + sinf(heading) * 8), 15, PSCREEN_LINE,
                PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
    snprintf(line, sizeof line, "gems %d/%d   %s", taken, GEMS,
             taken == GEMS ? "all found! Esc ends"
             : captured    ? "Tab frees the mouse"
                           : "Space or a click captures the mouse");
    screen_draw_text(8, 8, line, 15, PSCREEN_TRANSPARENT, 0);
}

int main(void) {
    screen_set_title("arena");
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 2, PSCREEN_WINDOWED, 0) != 0) {
        fprintf(stderr, "arena: %s\n", pscreen_error_text());
        return 1;
    }
    Gem gems[GEMS];
    unsigned seed = 12345;
    for (int i = 0; i < GEMS; ++i) {
        seed = seed * 1103515245u + 12345u;
        gems[i].x = 10.0f + (float)(seed >> 16 & 0xFF) * (SIZE - 20.0f) / 255.0f;
        seed = seed * 1103515245u + 12345u;
        gems[i].y = 10.0f + (float)(seed >> 16 & 0xFF) * (SIZE - 20.0f) / 255.0f;
        gems[i].taken = 0;
    }
    float px = SIZE / 2, py = SIZE / 2, heading = 0;
    int taken = 0, page = 1;
    screen_mouse_capture(1);
    for (;;) {
        int32_t code, dx = 0, dy = 0, buttons = 0;
        int quit = 0;
        while ((code = key_poll()) != PSCREEN_KEY_NONE) {
            if (code == PSCREEN_KEY_ESCAPE || code == PSCREEN_KEY_WINDOW_CLOSE) quit = 1;
            if (code == PSCREEN_KEY_TAB) screen_mouse_capture(0);
            if (code == ' ') screen_mouse_capture(1);
        }
        if (quit) break;
        /* Every key's state in one call: several keys held at once all count. */
        uint8_t held[PSCREEN_SCAN_COUNT];
        key_state(held, PSCREEN_SCAN_COUNT);
        float forward = (float)(held[PSCREEN_SCAN_W] || held[PSCREEN_SCAN_UP]) -
                        (float)(held[PSCREEN_SCAN_S] || held[PSCREEN_SCAN_DOWN]);
        float side = (float)held[PSCREEN_SCAN_D] - (float)held[PSCREEN_SCAN_A];
        const int captured = screen_read_mouse_motion(&dx, &dy);
        heading += (float)dx * 0.01f + ((float)held[PSCREEN_SCAN_RIGHT] - (float)held[PSCREEN_SCAN_LEFT]) * 0.05f;
        if (!captured && screen_read_mouse(NULL, NULL, NULL, &buttons) == PSCREEN_MOUSE_INSIDE &&
            (buttons & PSCREEN_BUTTON_LEFT))
            screen_mouse_capture(1);
        PscreenPad pad;
        if (pad_count() > 0 && pad_read(0, &pad)) {
            forward -= pad.axes[PSCREEN_PAD_AXIS_LEFT_Y];
            side += pad.axes[PSCREEN_PAD_AXIS_LEFT_X];
            heading += pad.axes[PSCREEN_PAD_AXIS_RIGHT_X] * 0.06f;
        }
        px += (cosf(heading) * forward - sinf(heading) * side) * 1.5f;
        py += (sinf(heading) * forward + cosf(heading) * side) * 1.5f;
        px = fminf(fmaxf(px, 0), SIZE);
        py = fminf(fmaxf(py, 0), SIZE);
        for (int i = 0; i < GEMS; ++i)
            if (!gems[i].taken && fabsf(gems[i].x - px) < 6 && fabsf(gems[i].y - py) < 6) {
                gems[i].taken = 1;
                ++taken;
            }
        /* Draw the hidden page, then show it. */
        screen_set_pages(page, 1 - page);
        draw(px, py, heading, gems, taken, captured);
        screen_set_pages(1 - page, page);
        page = 1 - page;
        pause_ms(16);
    }
    screen_close();
    return 0;
}
