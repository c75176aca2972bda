// Private state of the "OpenGL" back end on X11 (GLX). Everything here belongs to the program's
// thread, on which the context is current; the window itself lives in the shared X11 record.
#pragma once

#include "present/x11/xlib.h"

#include <GL/glx.h>

namespace pscreen {

struct GlxData {
    GLXFBConfig config;  // chosen once per start; every window of the start uses its visual
    XVisualInfo* visual_info;
    GLXContext context;  // lives from the first window to the stop, across switches
};

extern GlxData glx;

}  // namespace pscreen
