// Lines and boxes in window coordinates, drawn on the hidden page while the other one is shown.
// Arrow keys turn the star faster or slower; any other key or a close request ends it, as does the
// number of frames given as the first argument.
#include <pscreen.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : -1;
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 2, PSCREEN_WINDOWED, 0) != 0) {
        std::fprintf(stderr, "lines_and_pages: %s\n", pscreen_error_text());
        return 1;
    }
    double angle = 0, speed = 0.02;
    for (long n = 0; n != frames; ++n) {
        const int32_t work = static_cast<int32_t>(n % 2);
        screen_set_pages(work, 1 - work);
        screen_set_window(-4, -3, 4, 3, 0);  // x from -4 to 4, y from -3 up to 3
        screen_clear(PSCREEN_CLEAR_AUTO);
        screen_line(0, -3.8f, -2.8f, 3.8f, 2.8f, 1, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
        screen_line(0, -3.8f, -2.8f, 3.8f, 2.8f, 15, PSCREEN_BOX, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
        for (int i = 0; i < 12; ++i) {
            const double a = angle + i * 3.14159265358979 / 6;
            // The second point is given relative to the first.
            screen_line(0, 0, 0, static_cast<float>(2.5 * std::cos(a)), static_cast<float>(2.5 * std::sin(a)),
                        static_cast<uint32_t>(32 + 8 * i), PSCREEN_LINE, PSCREEN_STYLE_SOLID,
                        PSCREEN_COORDS_SECOND_RELATIVE);
        }
        angle += speed;
        pause_ms(15);
        const int32_t key = key_poll();
        if (key == PSCREEN_KEY_UP) speed *= 1.25;
        else if (key == PSCREEN_KEY_DOWN) speed /= 1.25;
        else if (key != PSCREEN_KEY_NONE) break;
    }
    screen_close();
    return 0;
}
