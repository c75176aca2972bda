// The executable's path on Windows, from the module file name of the process.
#include "present/windows/win_api.h"

#include "screen/presentation.h"

namespace pscreen {

void executable_path(char* out, int out_size) {
    if (out_size <= 0) return;
    DWORD n = GetModuleFileNameA(nullptr, out, static_cast<DWORD>(out_size));
    // A cut path is still terminated on newer systems but not on older ones: terminate it here.
    if (n >= static_cast<DWORD>(out_size)) n = static_cast<DWORD>(out_size - 1);
    out[n] = '\0';
}

}  // namespace pscreen
