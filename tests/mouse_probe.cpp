// Opens mode 18 in a window titled "probe mouse" for the mouse end-to-end tests and reports on
// standard output, through the public interface only:
//   "modes WxH ..."             the display's modes at depth 8, once;
//   "x y wheel buttons where"   every change of what screen_read_mouse reports;
//   "titled"                    after 't' retitled the window "probe renamed";
//   "moved"                     after 'm' moved the pointer onto page pixel 300,200 and hid it.
// While the left button is held over the picture the pixel under the pointer turns colour 15.
// Any other key ends the program with status 0. With the argument "opengl" the screen is opened
// for OpenGL drawing, and the probe flips it (which handles the window's events) every round.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "pscreen.h"

namespace {

void say(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // plain line ends, as the shell reading them expects
#endif
    screen_set_title("probe mouse");
    const bool opengl = argc == 2 && std::strcmp(argv[1], "opengl") == 0;
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 1, opengl ? PSCREEN_OPENGL : PSCREEN_WINDOWED, 0) != 0) return 1;
    int32_t count = 0;
    int32_t* modes = screen_list_modes(8, &count);
    std::string listed = "modes";
    for (int32_t i = 0; i < count; ++i) {
        char mode[32];
        std::snprintf(mode, sizeof mode, " %dx%d", modes[i] >> 16, modes[i] & 0xFFFF);
        listed += mode;
    }
    screen_free_modes(modes);
    say(listed);
    std::string last;
    for (;;) {
        int32_t x = 0, y = 0, wheel = 0, buttons = 0;
        const int32_t where = screen_read_mouse(&x, &y, &wheel, &buttons);
        if (where == PSCREEN_MOUSE_INSIDE && (buttons & PSCREEN_BUTTON_LEFT)) screen_set_pixel(x, y, 15);
        char text[80];
        std::snprintf(text, sizeof text, "%d %d %d %d %d", x, y, wheel, buttons, where);
        const std::string state = text;
        if (state != last) say(state);
        last = state;
        const int32_t key = key_poll();
        if (key == 't') {
            screen_set_title("probe renamed");
            say("titled");
        } else if (key == 'm') {
            screen_set_mouse(300, 200, PSCREEN_CURSOR_HIDE);
            say("moved");
        } else if (key != PSCREEN_KEY_NONE) {
            screen_close();
            return 0;
        }
        if (opengl) screen_flip();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
