/* Opens the screen and prints, one a line, each pad slot's reading whenever it changes ("P slot
 * connected buttons axes... name", buttons in hex, the six axes to two places), until Esc or a
 * close request. The browser check drives it through a stand-in for navigator.getGamepads. */
#include <pscreen.h>
#include <stdio.h>
#include <string.h>

int main(void) {
    PscreenPad last[PSCREEN_PAD_SLOTS];
    memset(last, 0, sizeof last);
    if (screen_open(18, 8, 1, PSCREEN_NO_SWITCH, 0) != 0) {
        fprintf(stderr, "%s\n", pscreen_error_text());
        return 1;
    }
    printf("ready %d\n", (int)pad_count());
    fflush(stdout);
    for (;;) {
        for (int32_t i = 0; i < PSCREEN_PAD_SLOTS; ++i) {
            PscreenPad pad;
            pad_read(i, &pad);
            if (memcmp(&pad, &last[i], sizeof pad) == 0) continue;
            last[i] = pad;
            printf("P %d %d %x", (int)i, (int)pad.connected, (unsigned)pad.buttons);
            for (int a = 0; a < PSCREEN_PAD_AXES; ++a) printf(" %.2f", pad.axes[a]);
            printf(" %s\n", pad.name);
            fflush(stdout);
        }
        const int32_t code = key_poll();
        if (code == PSCREEN_KEY_ESCAPE || code == PSCREEN_KEY_WINDOW_CLOSE) break;
        pause_ms(5);
    }
    screen_close();
    return 0;
}
