/* Sound three ways: a tune in the background with sound_play, effects on keys with sound_start
 * (two WAV files the program writes for itself first), and the PC speaker through its ports, as a
 * DOS program would drive it. Keys: 1 and 2 play the effects (they mix, on voices of their own),
 * S holds the speaker at 1000 Hz until the next S, T plays the tune again, Escape or a close
 * request ends. A first argument of frames makes it end by itself (for tests).
 * Builds on its own: cc sound_keys.c $(pkg-config --cflags --libs pscreen) */
#include <math.h>
#include <pscreen.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char* TUNE = "MB T160 O3 L8 E E P8 E P8 C E P8 G P4 O2 G P4";

/* Writes a mono 16-bit 22,050 Hz WAV file of a tone sliding from f0 to f1 over ms. */
static int write_effect(const char* path, double f0, double f1, int ms) {
    const int rate = 22050, frames = rate * ms / 1000;
    FILE* f = fopen(path, "wb");
    if (!f) return 0;
    const unsigned data = (unsigned)frames * 2;
    const unsigned char header[44] = {'R',
                                      'I',
                                      'F',
                                      'F',
                                      (unsigned char)(36 + data),
                                      (unsigned char)((36 + data) >> 8),
                                      (unsigned char)((36 + data) >> 16),
                                      0,
                                      'W',
                                      'A',
                                      'V',
                                      'E',
                                      'f',
                                      'm',
                                      't',
                                      ' ',
                                      16,
                                      0,
                                      0,
                                      0,
                                      1,
                                      0,
                                      1,
                                      0,
                                      0x22,
                                      0x56,
                                      0,
                                      0,
                                      0x44,
                                      0xAC,
                                      0,
                                      0,
                                      2,
                                      0,
                                      16,
                                      0,
                                      'd',
                                      'a',
                                      't',
                                      'a',
                                      (unsigned char)data,
                                      (unsigned char)(data >> 8),
                                      (unsigned char)(data >> 16),
                                      0};
    fwrite(header, 1, sizeof header, f);
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = (double)i / frames;
        phase += 2 * 3.14159265358979 * (f0 + (f1 - f0) * t) / rate;
        const int v = (int)(12000 * (1 - t) * sin(phase));
        const unsigned char sample[2] = {(unsigned char)(v & 0xFF), (unsigned char)((v >> 8) & 0xFF)};
        fwrite(sample, 1, 2, f);
    }
    return fclose(f) == 0;
}

/* The speaker as a PC has it: timer channel 2 set to 1,193,182 / divisor Hz, gated by port 0x61. */
static void speaker_on(int32_t hz) {
    const int32_t divisor = PSCREEN_TIMER_HZ / hz;
    port_out(PSCREEN_PORT_TIMER_MODE, 0xB6);
    port_out(PSCREEN_PORT_TIMER_2, divisor & 0xFF);
    port_out(PSCREEN_PORT_TIMER_2, divisor >> 8);
    port_out(PSCREEN_PORT_SPEAKER, port_in(PSCREEN_PORT_SPEAKER) | 3);
}
static void speaker_off(void) { port_out(PSCREEN_PORT_SPEAKER, port_in(PSCREEN_PORT_SPEAKER) & ~3); }

static int32_t load_effect(const char* name, double f0, double f1, int ms) {
    char path[512];
    const char* dir = getenv("TMPDIR");
    if (!dir) dir = getenv("TEMP");
    snprintf(path, sizeof path, "%s/%s", dir ? dir : "/tmp", name);
    const int32_t sound = write_effect(path, f0, f1, ms) ? sound_load(path) : 0;
    if (!sound) fprintf(stderr, "sound_keys: %s\n", pscreen_error_text());
    remove(path);
    return sound;
}

int main(int argc, char** argv) {
    const long frames = argc > 1 ? strtol(argv[1], NULL, 10) : -1;
    screen_set_title("sound_keys");
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 1, PSCREEN_WINDOWED, 0) != 0) {
        fprintf(stderr, "sound_keys: %s\n", pscreen_error_text());
        return 1;
    }
    const int32_t zap = load_effect("sound_keys_zap.wav", 1800, 200, 300);
    const int32_t bloop = load_effect("sound_keys_bloop.wav", 200, 900, 250);
    screen_locate(2, 3);
    screen_puts("1, 2: effects   S: the speaker on and off   T: the tune   Escape: end");
    screen_locate(4, 3);
    screen_puts("Sound plays through: ");
    screen_puts(sound_device_name());
    if (sound_play(TUNE) != 0) fprintf(stderr, "sound_keys: %s\n", pscreen_error_text());
    int speaker = 0;
    for (long n = 0; n != frames; ++n) {
        screen_wait_retrace();
        const int32_t key = key_poll();
        if (key == '1' && zap) sound_start(zap, 200, 0);
        else if (key == '2' && bloop) sound_start(bloop, 256, 0);
        else if (key == 's' || key == 'S') {
            speaker = !speaker;
            if (speaker) speaker_on(1000);
            else speaker_off();
        } else if (key == 't' || key == 'T') sound_play(TUNE);
        else if (key == PSCREEN_KEY_ESCAPE || key == PSCREEN_KEY_WINDOW_CLOSE) break;
    }
    speaker_off();
    sound_quiet();
    screen_close();
    return 0;
}
