// The SDL2 audio row, for builds whose own sound back ends are not built (macOS).
#pragma once

#include "sound/sound_driver.h"

namespace pscreen {

extern const SoundDriver SDL_SOUND_DRIVER;

}  // namespace pscreen
