// "OpenGL": serves only programs that draw through OpenGL themselves, which this system has none
// of, so every start without SCREEN_OPENGL is refused before anything is created.
#include "present/x11/drivers.h"

namespace {
int32_t opengl_start(const char*, int32_t, int32_t, int32_t, int32_t, int32_t) {
    start_failure("not available in this build");
    return -1;
}
}  // namespace

const PresentationDriver OPENGL_DRIVER = {
    .name = "OpenGL",
    .start = opengl_start,
    .lock = driver_nothing,
    .unlock = driver_nothing,
    .set_palette_entry = driver_ignore_palette_entry,
};
