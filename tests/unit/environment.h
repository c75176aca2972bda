// Sets or removes an environment variable in the tests, on POSIX and on Windows alike.
#pragma once

#include <cstdlib>

namespace test_support {

// value null removes the variable.
inline void set_env(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value) setenv(name, value, 1);
    else unsetenv(name);
#endif
}

}  // namespace test_support
