// The back ends tried on the Linux desktop, in order: the native Wayland window first in a
// Wayland session, X11 first otherwise; each is the other's fallback, OpenGL (GLX) comes last.
#include <cstdlib>

#include "present/wayland/wayland_driver.h"
#include "present/x11/drivers.h"

namespace {
const PresentationDriver* const WAYLAND_SESSION_DRIVERS[] = {&WAYLAND_DRIVER, &X11_DRIVER, &OPENGL_DRIVER};
const PresentationDriver* const X11_SESSION_DRIVERS[] = {&X11_DRIVER, &WAYLAND_DRIVER, &OPENGL_DRIVER};
}  // namespace

std::span<const PresentationDriver* const> platform_driver_list() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland) return WAYLAND_SESSION_DRIVERS;
    return X11_SESSION_DRIVERS;
}
