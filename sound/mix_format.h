// The one format everything is mixed in and every back end plays: 48 kHz, 16-bit, stereo.
#pragma once

#include <cstdint>

namespace pscreen {

inline constexpr int32_t MIX_RATE = 48000;
inline constexpr int32_t MIX_CHANNELS = 2;
// Frames the mixer makes at a time: 10 ms, small enough for a short delay from call to sound.
inline constexpr int32_t MIX_BLOCK_FRAMES = 480;
// Frames a device should hold at most beside the block being mixed: 40 ms.
inline constexpr int32_t DEVICE_BUFFER_FRAMES = 1920;
// A tone's square wave swings between +TONE_AMPLITUDE and -TONE_AMPLITUDE on both channels,
// leaving room for voices mixed beside it.
inline constexpr int32_t TONE_AMPLITUDE = 8000;

// A tone or rest of the queue: frequency in thousandths of a hertz (0: a rest) and frames.
struct Tone {
    int64_t frequency_mhz;
    int64_t frames;
};

}  // namespace pscreen
