// The ALSA row, for a machine without a sound server.
#pragma once

#include "sound/sound_driver.h"

namespace pscreen {

extern const SoundDriver ALSA_SOUND_DRIVER;

}  // namespace pscreen
