// The reason that goes with the last error code, for programs and for people reading diagnostics.
#pragma once

#include <cstdint>

namespace pscreen {

inline constexpr int ERROR_TEXT_SIZE = 512;

// Stores code as the last error with a printf-style one-line reason (cut to fit); returns code.
int32_t set_error_text(int32_t code, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The reason stored with the last error; "" when the last error was set without one.
const char* error_text();

}  // namespace pscreen
