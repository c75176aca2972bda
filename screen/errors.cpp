// The process-wide last error code and the reason stored with it.
#include <cstdarg>
#include <cstdio>

#include "screen/error_text.h"
#include "screen/screen.h"

namespace pscreen {

namespace {
// The runtime's error record as it is documented: the code is its second field. The first is
// kept for that layout only; nothing reads or writes it.
struct ErrorRecord {
    int32_t reserved;
    int32_t last_error;
    char reason[ERROR_TEXT_SIZE];  // why, when the failure was told; empty otherwise
};
// Each thread's own: a call refused on one thread leaves the screen thread's reason as it was.
thread_local ErrorRecord error_record{};
}  // namespace

int32_t last_error() { return error_record.last_error; }

int32_t set_error(int32_t code) {
    error_record.last_error = code;
    error_record.reason[0] = '\0';
    return code;
}

int32_t set_error_text(int32_t code, const char* format, ...) {
    error_record.last_error = code;
    va_list args;
    va_start(args, format);
    std::vsnprintf(error_record.reason, sizeof error_record.reason, format, args);
    va_end(args);
    return code;
}

const char* error_text() { return error_record.reason; }

}  // namespace pscreen
