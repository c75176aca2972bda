// The waveOut row: Windows' oldest sound API, present everywhere WASAPI is not.
#pragma once

#include "sound/sound_driver.h"

namespace pscreen {

extern const SoundDriver WAVEOUT_SOUND_DRIVER;

}  // namespace pscreen
