// The back ends tried on the Linux desktop, in order: the native Wayland window first in a
// Wayland session, X11 first otherwise; each is the other's fallback, OpenGL (GLX) comes next and
// SDL2 last. Only the back ends the build chose are listed.
#include <cstdlib>

#include "screen/presentation.h"
#if PSCREEN_HAVE_WAYLAND
#include "present/wayland/wayland_driver.h"
#endif
#if PSCREEN_HAVE_X11
#include "present/x11/drivers.h"
#endif
#if PSCREEN_HAVE_SDL
#include "present/sdl/sdl_driver.h"
#endif

namespace pscreen {

namespace {
// Each list ends in a null entry, left out of the span, so that a build without any window back
// end still has a (then empty) list.
const PresentationDriver* const WAYLAND_SESSION_DRIVERS[] = {
#if PSCREEN_HAVE_WAYLAND
    &WAYLAND_DRIVER,
#endif
#if PSCREEN_HAVE_X11
    &X11_DRIVER,
#endif
#if PSCREEN_HAVE_OPENGL
    &OPENGL_DRIVER,
#endif
#if PSCREEN_HAVE_SDL
    &SDL_DRIVER,
#endif
    nullptr};
const PresentationDriver* const X11_SESSION_DRIVERS[] = {
#if PSCREEN_HAVE_X11
    &X11_DRIVER,
#endif
#if PSCREEN_HAVE_WAYLAND
    &WAYLAND_DRIVER,
#endif
#if PSCREEN_HAVE_OPENGL
    &OPENGL_DRIVER,
#endif
#if PSCREEN_HAVE_SDL
    &SDL_DRIVER,
#endif
    nullptr};

std::span<const PresentationDriver* const> without_end(std::span<const PresentationDriver* const> list) {
    return list.first(list.size() - 1);
}
}  // namespace

std::span<const PresentationDriver* const> platform_driver_list() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland) return without_end(WAYLAND_SESSION_DRIVERS);
    return without_end(X11_SESSION_DRIVERS);
}

}  // namespace pscreen
