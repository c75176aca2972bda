/* sound(hz), delay(ms), nosound() and a tenth of a second of silence, then the end: the sound
 * script reads what the headless screen's audio file (PSCREEN_AUDIO_FILE) got.
 * Usage: sound_probe HZ MS */
#include <dos.h>
#include <graphics.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    int gd = VGA, gm = VGAHI;
    if (argc != 3) return 2;
    initgraph(&gd, &gm, "");
    if (graphresult() != grOk) return 1;
    sound((unsigned)atoi(argv[1]));
    delay((unsigned)atoi(argv[2]));
    nosound();
    delay(100);
    closegraph();
    return 0;
}
