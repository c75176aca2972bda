// Opens mode 18 in a window for the typed-line end-to-end tests: prints "ready", reads a line
// after the prompt "Name? " (echoed on the screen), prints "line:<text>" and ends with the next
// key. Only the public interface is used.
#include <cstdio>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "pscreen.h"

int main() {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // plain line ends, as the shell reading them expects
#endif
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 1, PSCREEN_WINDOWED, 0) != 0) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    char line[256];
    screen_read_line("Name? ", line, sizeof line);
    std::printf("line:%s\n", line);
    std::fflush(stdout);
    key_wait();
    return 0;
}
