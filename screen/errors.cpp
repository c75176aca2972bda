// The process-wide last error code.
#include "screen/screen.h"

namespace {
struct ErrorRecord {
    int32_t reserved;
    int32_t last_error;
};
ErrorRecord error_record{};
}  // namespace

int32_t last_error() { return error_record.last_error; }

int32_t set_error(int32_t code) {
    error_record.last_error = code;
    return code;
}
