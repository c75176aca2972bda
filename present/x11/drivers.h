// The rows of the Linux back ends.
#pragma once

#include "present/driver.h"

extern const PresentationDriver X11_DRIVER;
extern const PresentationDriver OPENGL_DRIVER;
