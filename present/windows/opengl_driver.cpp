// "OpenGL": serves only programs that draw through OpenGL themselves (SCREEN_OPENGL). This system
// opens no such screen, so the back end is its refusal: every start fails before anything exists,
// and the choice goes on.
#include "present/window_system.h"
#include "present/windows/drivers.h"
#include "screen/screen.h"

namespace {

int32_t opengl_start(const char*, int32_t, int32_t, int32_t, int32_t, int32_t flags) {
    // Nothing of an earlier attempt may survive into the next back end's start.
    window_state_clear();
    if (flags < 0 || (flags & SCREEN_OPENGL) == 0) {
        start_failure("serves only programs that draw through OpenGL");
        return -1;
    }
    // Screens drawn through OpenGL are not supported by this build.
    start_failure("not available in this build");
    return -1;
}

void nothing() {}
void no_palette(int32_t, int32_t, int32_t, int32_t) {}

}  // namespace

const PresentationDriver OPENGL_DRIVER = {
    "OpenGL", opengl_start, window_system_stop, nothing, nothing, no_palette,
    window_wait_retrace, nullptr, nullptr, nullptr, nullptr, nullptr,
};
