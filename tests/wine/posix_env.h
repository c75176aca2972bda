// setenv and unsetenv for unit tests built for Windows, whose C runtime has only _putenv_s.
// Force-included into the Windows test build so the portable tests stay unchanged.
#pragma once

#include <stdlib.h>
#include <string.h>

#include <string>

// Windows holds at most 32767 characters per variable, terminator included; some runtimes fault
// on longer values instead of refusing them, so a longer value is cut to what Windows can hold.
inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && getenv(name)) return 0;
    constexpr size_t WINDOWS_VALUE_MAX = 32766;
    if (strlen(value) > WINDOWS_VALUE_MAX) return _putenv_s(name, std::string(value, WINDOWS_VALUE_MAX).c_str());
    return _putenv_s(name, value);
}

// An empty value removes the variable from the runtime's environment.
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
