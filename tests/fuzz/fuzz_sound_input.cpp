// Any bytes given to the sound's two readers of outside input: the first byte picks the music
// string parser (the rest as a string) or the WAV reader (the rest as a file). Each returns a
// fault with a reason or a consistent result, which then goes through the rate converter and the
// mixer without reading or writing outside a buffer.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sound/mixer.h"
#include "sound/music_parser.h"
#include "sound/resampler.h"
#include "sound/wav_reader.h"

using namespace pscreen;

namespace {

void music(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    MusicState state;
    std::vector<Tone> tones;
    std::string error;
    if (!pscreen::parse_music(text.c_str(), state, tones, error)) {
        if (error.empty() || !tones.empty()) std::abort();
        return;
    }
    for (const Tone& t : tones)
        if (t.frames <= 0 || t.frequency_mhz < 0) std::abort();
    if (state.octave < 0 || state.octave > 6 || state.length < 1 || state.length > 64) std::abort();
    Mixer mixer;
    mixer.add_tones(tones);
    int16_t block[2 * 256];
    mixer.render(block, 256);
}

void wav(const uint8_t* data, size_t size) {
    SampledSound sound;
    std::string error;
    if (!read_wav(data, size, sound, error)) {
        if (error.empty() || !sound.samples.empty()) std::abort();
        return;
    }
    if (sound.channels < 1 || sound.channels > 2 || sound.samples.size() % sound.channels) std::abort();
    // A few thousand frames at most: the converter's cost grows with the length, not its risk.
    const int64_t frames = std::min<int64_t>(static_cast<int64_t>(sound.samples.size()) / sound.channels, 4096);
    auto mixed = pscreen::SoundRef::make();
    Resampler converter(sound.rate, sound.channels);
    converter.push(sound.samples.data(), frames, mixed->frames);
    converter.finish(mixed->frames);
    Mixer mixer;
    mixer.start_voice(0, mixed, 256, true);
    int16_t block[2 * 256];
    mixer.render(block, 256);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1)
        wav(data + 1, size - 1);
    else
        music(data + 1, size - 1);
    return 0;
}
