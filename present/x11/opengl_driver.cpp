// "OpenGL": serves only programs that draw through OpenGL themselves, which this system has none
// of, so every start without SCREEN_OPENGL is refused before anything is created.
#include "present/x11/drivers.h"
#include "screen/screen.h"

namespace {
int32_t opengl_start(const char*, int32_t, int32_t, int32_t, int32_t, int32_t) {
    start_failure("not available in this build");
    return -1;
}
void nothing() {}
void no_palette(int32_t, int32_t, int32_t, int32_t) {}
}  // namespace

const PresentationDriver OPENGL_DRIVER = {
    "OpenGL", opengl_start, nullptr, nothing, nothing, no_palette, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
