// The public face of the last error: its code and its reason.
#include "pscreen/errors.h"

#include "screen/error_text.h"
#include "screen/screen.h"

using namespace pscreen;

int32_t pscreen_last_error(void) { return last_error(); }

const char* pscreen_error_text(void) {
    if (last_error() == 0) return "";
    const char* text = error_text();
    return text[0] != '\0' ? text : "the operation failed";
}
