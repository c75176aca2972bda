// The PulseAudio row (PipeWire's server speaks the same protocol).
#pragma once

#include "sound/sound_driver.h"

namespace pscreen {

extern const SoundDriver PULSE_SOUND_DRIVER;

}  // namespace pscreen
