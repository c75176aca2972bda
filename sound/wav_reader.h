// WAV files: PCM of 8 or 16 bits, mono or stereo, read into 16-bit samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pscreen {

// Interleaved 16-bit frames of one or two channels at a rate.
struct SampledSound {
    int32_t rate = 0;
    int32_t channels = 0;
    std::vector<int16_t> samples;  // frames x channels
};

// Reads a WAV file's bytes; false with the fault in error (the sound is then left empty).
bool read_wav(const uint8_t* data, size_t size, SampledSound& sound, std::string& error);

}  // namespace pscreen
