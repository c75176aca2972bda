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

}  // namespace

const PresentationDriver OPENGL_DRIVER = {
    .name = "OpenGL",
    .start = opengl_start,
    .stop = window_system_stop,
    .lock = driver_nothing,
    .unlock = driver_nothing,
    .set_palette_entry = driver_ignore_palette_entry,
    .wait_retrace = window_wait_retrace,
};
