// The sound rows on Windows, in order: the file when PSCREEN_AUDIO_FILE asks for it, WASAPI,
// waveOut where WASAPI is missing, then silence.
#include "sound/sound_driver.h"
#include "sound/windows/wasapi_driver.h"
#include "sound/windows/waveout_driver.h"

namespace pscreen {

namespace {
const SoundDriver* const WINDOWS_SOUND_DRIVERS[] = {&FILE_SOUND_DRIVER, &WASAPI_SOUND_DRIVER, &WAVEOUT_SOUND_DRIVER,
                                                    &NONE_SOUND_DRIVER};
}  // namespace

std::span<const SoundDriver* const> sound_driver_list() { return WINDOWS_SOUND_DRIVERS; }

}  // namespace pscreen
