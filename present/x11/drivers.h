// The rows of the Linux back ends.
#pragma once

#include "present/driver.h"

extern const PresentationDriver OPENGL_DRIVER;
