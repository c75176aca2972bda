// "SDL" sound: SDL2's audio queue. The mixed blocks are queued as they come; the write waits while
// the queue holds the buffer's worth, which paces the sound thread (the row blocks, as the
// contract asks, so the sound thread's clock pacer steps aside). Across a pause the queue runs dry
// on purpose: the next block starts afresh and counts no underrun.
#include "sound/sdl/sdl_sound_driver.h"

#include <SDL.h>

#include <new>

#if defined(__linux__)
#include <dlfcn.h>
#endif

#include "sound/mix_format.h"

namespace pscreen {

namespace {

constexpr int32_t FRAME_BYTES = MIX_CHANNELS * 2;
// SDL's own callback buffer, in frames (a power of two).
constexpr Uint16 SDL_BUFFER_FRAMES = 512;

struct SdlSound {
    SDL_AudioDeviceID device;
    Uint32 buffer_bytes;
    // What SDL's own buffer holds after the queue, in milliseconds: SDL's mix buffer and its
    // driver's, each about one callback's worth.
    Uint32 held_ms;
    int32_t underruns;
    bool started;
};

#if defined(__linux__)
void quiet_handler(const char*, int, const char*, int, const char*, ...) {}

// SDL's ALSA driver loads libasound, which prints to stderr when it finds no card; what the program
// would print there is its own. The handler is libasound's, set through the library SDL loads.
struct QuietAlsa {
    using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    SetHandler set = library ? reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler")) : nullptr;
    QuietAlsa() {
        if (set) set(quiet_handler);
    }
    ~QuietAlsa() {
        if (set) set(nullptr);
        if (library) dlclose(library);
    }
};
#else
struct QuietAlsa {};
#endif

void* sdl_sound_open(int32_t buffer_frames, std::string& why) {
    const QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("SDL's audio: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = MIX_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = MIX_CHANNELS;
    want.samples = SDL_BUFFER_FRAMES;
    // No change allowed: SDL converts to whatever the device takes.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    const auto bytes = static_cast<Uint32>(buffer_frames > 0 ? buffer_frames : MIX_BLOCK_FRAMES) * FRAME_BYTES;
    const Uint32 held_ms = 2 * SDL_BUFFER_FRAMES * 1000 / MIX_RATE + 1;
    auto* s = device ? new (std::nothrow) SdlSound{device, bytes, held_ms, 0, false} : nullptr;
    if (!s) {
        why = std::string("SDL's audio device: ") + (device ? "no memory" : SDL_GetError());
        if (device) SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return s;
}

bool sdl_sound_write(void* state, const int16_t* frames, int32_t count) {
    auto* s = static_cast<SdlSound*>(state);
    if (count <= 0) return true;
    if (SDL_GetAudioDeviceStatus(s->device) == SDL_AUDIO_STOPPED) return false;
    // The queue ran dry since the last block: the device played silence meanwhile.
    if (s->started && SDL_GetQueuedAudioSize(s->device) == 0) ++s->underruns;
    while (SDL_GetQueuedAudioSize(s->device) > s->buffer_bytes) {
        if (SDL_GetAudioDeviceStatus(s->device) == SDL_AUDIO_STOPPED) return false;
        SDL_Delay(1);
    }
    if (SDL_QueueAudio(s->device, frames, static_cast<Uint32>(count) * FRAME_BYTES) != 0) return false;
    s->started = true;
    return true;
}

int32_t sdl_sound_underruns(void* state) { return static_cast<SdlSound*>(state)->underruns; }

void sdl_sound_pause(void* state) { static_cast<SdlSound*>(state)->started = false; }

void sdl_sound_close(void* state) {
    auto* s = static_cast<SdlSound*>(state);
    // What the queue and SDL's buffers hold plays out, for at most about a second.
    const Uint64 deadline = SDL_GetTicks64() + 1000;
    while (SDL_GetQueuedAudioSize(s->device) > 0 && SDL_GetTicks64() < deadline &&
           SDL_GetAudioDeviceStatus(s->device) == SDL_AUDIO_PLAYING)
        SDL_Delay(1);
    if (s->started) SDL_Delay(s->held_ms);
    SDL_CloseAudioDevice(s->device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    delete s;
}

}  // namespace

const SoundDriver SDL_SOUND_DRIVER = {
    .name = "SDL",
    .only_with_env = nullptr,
    .open = sdl_sound_open,
    .write = sdl_sound_write,
    .underruns = sdl_sound_underruns,
    .pause = sdl_sound_pause,
    .records_time = false,
    .close = sdl_sound_close,
};

}  // namespace pscreen
