// The program's name in a browser page: the page script names it after its own file (cube.html
// runs cube), since a page has no executable of its own.
#include <emscripten.h>

#include <cstring>

#include "screen/presentation.h"

namespace pscreen {

void executable_path(char* out, int out_size) {
    if (out_size <= 0) return;
    out[0] = '\0';
    // Runs on the main thread, where the page script set the name before the program started.
    MAIN_THREAD_EM_ASM(
        {
            var name = Module["pscreenProgram"] || "";
            stringToUTF8(name, $0, $1);
        },
        out, out_size);
    out[out_size - 1] = '\0';
}

}  // namespace pscreen
