// The row of the "Wayland" back end.
#pragma once

#include "screen/presentation.h"

namespace pscreen {

extern const PresentationDriver WAYLAND_DRIVER;

}  // namespace pscreen
