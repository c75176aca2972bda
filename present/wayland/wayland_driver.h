// The row of the "Wayland" back end.
#pragma once

#include "screen/presentation.h"

extern const PresentationDriver WAYLAND_DRIVER;
