// The rows of the Windows back ends.
#pragma once

#include "screen/presentation.h"

namespace pscreen {

extern const PresentationDriver DIRECTX_DRIVER;
extern const PresentationDriver GDI_DRIVER;
extern const PresentationDriver OPENGL_DRIVER;

}  // namespace pscreen
