/* Opens the screen in a window and prints, one a line, every key event ("E scan down repeat code",
 * hex scan and code) and every key code the key poll returns ("K code"), until Esc or a close
 * request. The key-event scripts type at it through the window system. */
#include <pscreen.h>
#include <stdio.h>

/* Prints the key events waiting; 1 if it printed any. */
static int print_events(void) {
    int printed = 0;
    PscreenKeyEvent e;
    while (key_event_poll(&e) == 1) {
        printf("E %03x %d %d %x\n", (unsigned)e.scan, (int)e.down, (int)e.repeat, (unsigned)e.code);
        printed = 1;
    }
    return printed;
}

int main(void) {
    if (screen_open(18, 8, 1, PSCREEN_NO_SWITCH, 0) != 0) {
        fprintf(stderr, "%s\n", pscreen_error_text());
        return 1;
    }
    printf("ready\n");
    fflush(stdout);
    for (;;) {
        int printed = print_events();
        int32_t code;
        while ((code = key_poll()) != 0) {
            printf("K %x\n", (unsigned)code);
            printed = 1;
            if (code == PSCREEN_KEY_WINDOW_CLOSE || code == PSCREEN_KEY_ESCAPE) {
                /* Keys that came together after the poll of the events above still have theirs. */
                print_events();
                fflush(stdout);
                screen_close();
                return 0;
            }
        }
        if (printed) fflush(stdout);
        pause_ms(1);
    }
}
