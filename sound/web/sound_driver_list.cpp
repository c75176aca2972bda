// The sound rows in the browser, in order: the file when PSCREEN_AUDIO_FILE asks for it, Web
// Audio (in the threaded page), then silence.
#include "sound/sound_driver.h"
#include "sound/web/web_audio_driver.h"

namespace pscreen {

namespace {
const SoundDriver* const WEB_SOUND_DRIVERS[] = {&FILE_SOUND_DRIVER, &WEB_AUDIO_SOUND_DRIVER, &NONE_SOUND_DRIVER};
}  // namespace

std::span<const SoundDriver* const> sound_driver_list() { return WEB_SOUND_DRIVERS; }

}  // namespace pscreen
