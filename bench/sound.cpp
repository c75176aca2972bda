// The sound's costs: the mixer with 16 voices and a tone at 48 kHz (its goal, under 1 % of a core,
// is the "core %" counter: processor time per second of sound), the conversion of a loaded WAV
// file to the mix's rate, and the reading of a music string.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "sound/mixer.h"
#include "sound/music_parser.h"
#include "sound/resampler.h"

using namespace pscreen;

namespace {

SoundRef sine_sound(double hz, int32_t frames) {
    auto s = pscreen::SoundRef::make();
    for (int32_t i = 0; i < frames; ++i) {
        const auto v = static_cast<int16_t>(6000 * std::sin(2 * 3.14159265358979 * hz * i / MIX_RATE));
        s->frames.push_back(v);
        s->frames.push_back(v);
    }
    return s;
}

// Time taken per second of sound mixed, in percent of one core.
void report_core_share(benchmark::State& state, std::chrono::steady_clock::time_point began) {
    const double taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const double sound_seconds = static_cast<double>(state.iterations()) * MIX_BLOCK_FRAMES / MIX_RATE;
    state.counters["core %"] = 100 * taken / sound_seconds;
}

void BM_Mix16VoicesAndATone(benchmark::State& state) {
    Mixer mixer;
    for (int32_t v = 0; v < MIX_VOICES; ++v) mixer.start_voice(v, sine_sound(200 + 50 * v, MIX_RATE), 160, true);
    int16_t block[MIX_BLOCK_FRAMES * MIX_CHANNELS];
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (mixer.waiting_tones() == 0) mixer.add_tones({{440000, MIX_RATE}});
        mixer.render(block, MIX_BLOCK_FRAMES);
        benchmark::DoNotOptimize(block[0]);
    }
    report_core_share(state, began);
}
BENCHMARK(BM_Mix16VoicesAndATone);

void BM_MixSilence(benchmark::State& state) {
    Mixer mixer;
    int16_t block[MIX_BLOCK_FRAMES * MIX_CHANNELS];
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        mixer.render(block, MIX_BLOCK_FRAMES);
        benchmark::DoNotOptimize(block[0]);
    }
    report_core_share(state, began);
}
BENCHMARK(BM_MixSilence);

// One second of a 22,050 Hz mono sound to the mix's rate, as sound_load does once per file.
void BM_ResampleOneSecond(benchmark::State& state) {
    std::vector<int16_t> in(22050);
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<int16_t>(8000 * std::sin(i * 0.1));
    std::vector<int16_t> out;
    for (auto _ : state) {
        Resampler r(22050, 1);
        out.clear();
        r.push(in.data(), static_cast<int64_t>(in.size()), out);
        r.finish(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ResampleOneSecond)->Unit(benchmark::kMillisecond);

void BM_ParseMusic(benchmark::State& state) {
    const std::string tune = "T180 O3 L8 MS E E P8 E P8 C E P8 G P4 O2 G P4 ML O3 C4. O2 G4. E4. A4 B4 A#8 A4";
    std::vector<Tone> tones;
    std::string error;
    for (auto _ : state) {
        MusicState music;
        tones.clear();
        benchmark::DoNotOptimize(parse_music(tune.c_str(), music, tones, error));
    }
}
BENCHMARK(BM_ParseMusic);

}  // namespace

BENCHMARK_MAIN();
