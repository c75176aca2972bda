// The rows of the "X11" and "OpenGL" (GLX) back ends.
#pragma once

#include "screen/presentation.h"

extern const PresentationDriver X11_DRIVER;
extern const PresentationDriver OPENGL_DRIVER;
