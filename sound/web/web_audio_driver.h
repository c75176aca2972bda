// The Web Audio row of the threaded page: an AudioWorklet that reads the mix from shared memory.
#pragma once

#include "sound/sound_driver.h"

namespace pscreen {

extern const SoundDriver WEB_AUDIO_SOUND_DRIVER;

}  // namespace pscreen
