// The time from a call that starts a tone to its first sample at the output, for pscreen's
// sound_tone and, side by side, for SDL2's audio queue opened with the same buffer size. The
// output is the PulseAudio server's default sink, recorded on its monitor in 5 ms pieces by this
// program; the recording's own delay is the same for both, so the difference is the libraries'.
//   sound_latency pscreen|sdl2 [ROUNDS [QUIET_MS]]   (PULSE_SERVER names the server;
//   scripts/measure-sound.sh). Each round starts after QUIET_MS (150) of recorded silence: past a
//   quarter of a second pscreen's sound thread sleeps and its device is paused, so a longer quiet
//   measures the start from there.
#include <pulse/error.h>
#include <pulse/simple.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "pscreen.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int RATE = 48000;
constexpr int PIECE = RATE / 200;   // frames the recorder reads at a time
constexpr int TONE_MS = 60;
constexpr int LOUD = 2000;
constexpr int BUFFER_FRAMES = 1920;  // pscreen's device buffer (sound/mix_format.h)

std::atomic<int64_t> loud_at_us{0};     // when the first loud sample since the round began played
std::atomic<int64_t> quiet_since_us{0};  // when the recording last turned silent
std::atomic<bool> stop{false};

int64_t now_us() { return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count(); }

void record() {
    const pa_sample_spec format{PA_SAMPLE_S16LE, RATE, 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.fragsize = PIECE * 2;
    int error = 0;
    pa_simple* in = pa_simple_new(nullptr, "sound_latency", PA_STREAM_RECORD, "@DEFAULT_MONITOR@", "monitor", &format,
                                  nullptr, &attr, &error);
    if (!in) {
        std::fprintf(stderr, "sound_latency: cannot record: %s\n", pa_strerror(error));
        std::exit(1);
    }
    int16_t piece[PIECE];
    bool was_loud = false;
    while (!stop.load()) {
        if (pa_simple_read(in, piece, sizeof piece, &error) < 0) break;
        const int64_t arrived = now_us();
        int first = -1;
        for (int i = 0; i < PIECE && first < 0; ++i)
            if (std::abs(piece[i]) >= LOUD) first = i;
        if (first >= 0 && loud_at_us.load() == 0) loud_at_us.store(arrived - int64_t{PIECE - first} * 1000000 / RATE);
        if (first < 0 && was_loud) quiet_since_us.store(arrived);
        was_loud = first >= 0;
    }
    pa_simple_free(in);
}

struct Sdl {
    SDL_AudioDeviceID device = 0;
    std::vector<int16_t> tone;
    Sdl() {
        if (SDL_Init(SDL_INIT_AUDIO) != 0) return;
        SDL_AudioSpec want{}, have{};
        want.freq = RATE;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = BUFFER_FRAMES;
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        SDL_PauseAudioDevice(device, 0);
        for (int i = 0; i < RATE * TONE_MS / 1000; ++i) {
            const int16_t v = (i * 2000 / RATE) % 2 ? -8000 : 8000;
            tone.push_back(v);
            tone.push_back(v);
        }
    }
    void play() { SDL_QueueAudio(device, tone.data(), static_cast<Uint32>(tone.size() * 2)); }
};

}  // namespace

int main(int argc, char** argv) {
    const bool sdl = argc > 1 && std::strcmp(argv[1], "sdl2") == 0;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
    const int64_t quiet_us = argc > 3 ? int64_t{std::atoi(argv[3])} * 1000 : 150000;
    Sdl* peer = sdl ? new Sdl : nullptr;
    if (sdl && !peer->device) return std::fprintf(stderr, "sound_latency: SDL2: %s\n", SDL_GetError()), 1;
    if (!sdl && std::strcmp(sound_device_name(), "pulseaudio") != 0)
        return std::fprintf(stderr, "sound_latency: pscreen plays through %s\n", sound_device_name()), 1;
    std::thread recorder(record);
    std::vector<double> ms;
    // Round -1 wakes the server's sink and is not counted.
    for (int r = -1; r < rounds; ++r) {
        // A round starts after QUIET_MS of recorded silence.
        while (quiet_since_us.load() == 0 && r >= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while (r >= 0 && now_us() - quiet_since_us.load() < quiet_us) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (r < 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        quiet_since_us.store(0);
        loud_at_us.store(0);
        const int64_t began = now_us();
        if (sdl) peer->play();
        else sound_tone(1000, TONE_MS);
        while (loud_at_us.load() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (r >= 0) ms.push_back((loud_at_us.load() - began) / 1000.0);
    }
    stop.store(true);
    recorder.join();
    std::sort(ms.begin(), ms.end());
    std::printf("%s: call to first sample at the output, %d rounds after %d ms of quiet: median %.1f ms, min %.1f ms,"
                " max %.1f ms (buffer %d frames at %d Hz)\n",
                sdl ? "SDL2 audio queue" : "pscreen sound_tone", rounds, static_cast<int>(quiet_us / 1000),
                ms[ms.size() / 2], ms.front(), ms.back(), BUFFER_FRAMES, RATE);
    return 0;
}
