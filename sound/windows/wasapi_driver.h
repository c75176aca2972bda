// The WASAPI row: the shared-mode audio client of Windows Vista and later.
#pragma once

#include "sound/sound_driver.h"

namespace pscreen {

extern const SoundDriver WASAPI_SOUND_DRIVER;

}  // namespace pscreen
