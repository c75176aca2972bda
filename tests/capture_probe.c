/* Captures the pointer and prints, one a line, whenever it changes: whether the capture is in force
 * ("captured 1" or "captured 0") and the motion read since the start ("M dx dy", the totals).
 * R lets the pointer go and C takes it again (each may be typed again harmlessly); Esc or a close
 * request ends it. The capture
 * scripts move the pointer through the window system. */
#include <pscreen.h>
#include <stdio.h>

int main(void) {
    if (screen_open(18, 8, 1, PSCREEN_NO_SWITCH, 0) != 0) {
        fprintf(stderr, "%s\n", pscreen_error_text());
        return 1;
    }
    int32_t captured = -1;
    long total_x = 0, total_y = 0;
    if (screen_mouse_capture(1) != 0) {
        fprintf(stderr, "capture refused: %s\n", pscreen_error_text());
        return 1;
    }
    printf("ready\n");
    fflush(stdout);
    for (;;) {
        int32_t dx = 0, dy = 0, code;
        const int32_t now = screen_read_mouse_motion(&dx, &dy);
        if (now != captured) printf("captured %d\n", (int)now);
        captured = now;
        if (dx != 0 || dy != 0) {
            total_x += dx;
            total_y += dy;
            printf("M %ld %ld\n", total_x, total_y);
        }
        while ((code = key_poll()) != 0) {
            if (code == PSCREEN_KEY_ESCAPE || code == PSCREEN_KEY_WINDOW_CLOSE) {
                screen_close();
                return 0;
            }
            if (code == 'r') screen_mouse_capture(0);
            if (code == 'c') screen_mouse_capture(1);
        }
        fflush(stdout);
        pause_ms(2);
    }
}
