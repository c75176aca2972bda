// A program with an X connection and error handlers of its own, as a program that also talks to
// X itself has. It checks through its handlers that the library leaves them its own: an X error
// on its connection reaches its handler before, while and after a screen is open, the close gives
// both handlers back, and a break of its connection while a screen is open reaches its I/O
// handler. Prints "ok WHAT" or "FAIL WHAT" per check; status 0 when all passed. With the argument
// "opengl" the screens are opened for OpenGL drawing.
#include <sys/socket.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

#include "pscreen.h"

namespace {

int failures = 0;
int bad_windows_seen = 0;
bool io_error_seen = false;

int program_error(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow) ++bad_windows_seen;
    return 0;
}

int program_io_error(Display*) {
    io_error_seen = true;
    return 0;
}

void check(bool passed, const char* what) {
    std::printf("%s %s\n", passed ? "ok" : "FAIL", what);
    std::fflush(stdout);
    if (!passed) ++failures;
}

// Xlib's last word on the broken connection: report and end here.
[[noreturn]] void program_io_exit(Display*, void*) {
    check(io_error_seen, "a break of the program's connection reached its I/O handler");
    _exit(failures == 0 ? 0 : 1);
}

// Asks about a window that does not exist; true when the program's handler heard of it.
bool error_reaches_program(Display* d) {
    const int before = bad_windows_seen;
    XWindowAttributes attributes;
    XGetWindowAttributes(d, 0x1FFFFFFF, &attributes);
    XSync(d, False);
    return bad_windows_seen == before + 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int32_t flags = argc == 2 && std::strcmp(argv[1], "opengl") == 0 ? PSCREEN_OPENGL : PSCREEN_WINDOWED;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    XSetErrorHandler(program_error);
    XSetIOErrorHandler(program_io_error);
    XSetIOErrorExitHandler(d, program_io_exit, nullptr);
    check(error_reaches_program(d), "an error before any screen reached the program's handler");
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 1, flags, 0) != 0) return 3;
    check(error_reaches_program(d), "an error while a screen is open reached the program's handler");
    int32_t count = 0;
    screen_free_modes(screen_list_modes(8, &count));
    check(error_reaches_program(d), "an error after a mode listing reached the program's handler");
    screen_close();
    check(XSetErrorHandler(program_error) == program_error, "the close gave the error handler back");
    check(XSetIOErrorHandler(program_io_error) == program_io_error, "the close gave the I/O error handler back");
    check(error_reaches_program(d), "an error after the close reached the program's handler");
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 1, flags, 0) != 0) return 3;
    shutdown(ConnectionNumber(d), SHUT_RDWR);
    XSync(d, False);  // meets the break; program_io_exit ends the program
    check(false, "a break of the program's connection reached its I/O handler");
    return 1;
}
