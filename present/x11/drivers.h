// The rows of the "X11" and "OpenGL" (GLX) back ends.
#pragma once

#include "screen/presentation.h"

namespace pscreen {

extern const PresentationDriver X11_DRIVER;
extern const PresentationDriver OPENGL_DRIVER;

}  // namespace pscreen
