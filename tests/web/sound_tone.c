/* The web check's sound: a 1000 Hz tone for up to a minute on an open screen; a key ends it. */
#include <pscreen.h>

int main(void) {
    if (screen_open(PSCREEN_MODE_320X200X8, 8, 1, PSCREEN_WINDOWED, 0) != 0) return 1;
    screen_puts(sound_device_name());
    sound_tone(1000, 60000);
    key_wait();
    sound_quiet();
    screen_close();
    return 0;
}
