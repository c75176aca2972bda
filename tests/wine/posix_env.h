// setenv and unsetenv for unit tests built for Windows, whose C runtime has only _putenv_s.
// Force-included into the Windows test build so the portable tests stay unchanged.
#pragma once

#include <stdlib.h>

inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && getenv(name)) return 0;
    return _putenv_s(name, value);
}

// An empty value removes the variable from the runtime's environment.
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
