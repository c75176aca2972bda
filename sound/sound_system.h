// The sound thread and what the program's threads hand it. Every call here may come from any
// thread; none waits for the sound thread or the device, except those that say they wait.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sound/mix_format.h"
#include "sound/mixer.h"

namespace pscreen {

// Starts the sound thread, which opens a device, unless it runs already; returns at once.
void sound_begin();
// Queues tones; false (nothing queued) when more than PSCREEN_SOUND_MAX_TONES would wait.
bool sound_add_tones(const std::vector<Tone>& tones);
// Waits until no tone waits or plays.
void sound_wait_tones();
void sound_silence();
// The speaker's tone (0: silent).
void sound_speaker(int64_t frequency_mhz);
// A voice (0 to MIX_VOICES - 1) claimed for the sound, or -1 when all are busy.
int32_t sound_claim_voice(SoundRef sound, int32_t volume, bool loop);
void sound_release_voice(int32_t voice);
// Appends stereo MIX_RATE frames to the stream; false when the stream would hold too many.
bool sound_add_stream(std::vector<int16_t>&& frames);
// Stream frames (at MIX_RATE) not yet played.
int64_t sound_stream_left();
// The device's name, or "none: " and why; waits for the device's open to end (a few seconds at most).
const char* sound_name();
int32_t sound_underrun_count();

// Limits: the stream holds at most this many frames of the mix's rate.
inline constexpr int64_t STREAM_LIMIT_FRAMES = int64_t{1} << 24;

}  // namespace pscreen
