// The executable's path on Linux, from the process's own /proc entry.
#include <unistd.h>

#include "screen/presentation.h"

namespace pscreen {

void executable_path(char* out, int out_size) {
    if (out_size <= 0) return;
    ssize_t n = readlink("/proc/self/exe", out, static_cast<size_t>(out_size - 1));
    out[n < 0 ? 0 : n] = '\0';
}

}  // namespace pscreen
