// The sound rows on Linux, in order: the file when PSCREEN_AUDIO_FILE asks for it, the PulseAudio
// server (PipeWire serves the same API), ALSA when no server answers, SDL2's audio where neither
// is built, and silence. Only the rows the build chose are listed.
#include "sound/sound_driver.h"
#if PSCREEN_HAVE_PULSEAUDIO
#include "sound/pulse/pulse_driver.h"
#endif
#if PSCREEN_HAVE_ALSA
#include "sound/alsa/alsa_driver.h"
#endif
#if PSCREEN_HAVE_SDL_SOUND
#include "sound/sdl/sdl_sound_driver.h"
#endif

namespace pscreen {

namespace {
const SoundDriver* const LINUX_SOUND_DRIVERS[] = {
    &FILE_SOUND_DRIVER,
#if PSCREEN_HAVE_PULSEAUDIO
    &PULSE_SOUND_DRIVER,
#endif
#if PSCREEN_HAVE_ALSA
    &ALSA_SOUND_DRIVER,
#endif
#if PSCREEN_HAVE_SDL_SOUND
    &SDL_SOUND_DRIVER,
#endif
    &NONE_SOUND_DRIVER,
};
}  // namespace

std::span<const SoundDriver* const> sound_driver_list() { return LINUX_SOUND_DRIVERS; }

}  // namespace pscreen
