// "Web": the screen in a browser page's canvas (the build for the web).
#pragma once

#include "screen/presentation.h"

namespace pscreen {

extern const PresentationDriver WEB_DRIVER;

}  // namespace pscreen
