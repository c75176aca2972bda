// The row of the "SDL" back end.
#pragma once

#include "screen/presentation.h"

namespace pscreen {

extern const PresentationDriver SDL_DRIVER;

}  // namespace pscreen
