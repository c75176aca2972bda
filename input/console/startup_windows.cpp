// Switches on processed input for a console on standard input, so Ctrl+C reaches the system.
#include <windows.h>

#include "input/console/startup.h"

namespace pscreen {

void console_processed_input_on() {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (in == nullptr || in == INVALID_HANDLE_VALUE || !GetConsoleMode(in, &mode)) return;
    SetConsoleMode(in, mode | ENABLE_PROCESSED_INPUT);
}

}  // namespace pscreen
