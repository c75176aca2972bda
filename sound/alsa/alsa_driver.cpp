// ALSA's "default" device through libasound, opened without blocking (a busy device refuses at
// once) and then switched to blocking writes, which pace the sound thread. A write that finds the
// device drained (-EPIPE) counts an underrun and starts the device again; the silence in between
// is the device's own. A pause stops the device at once (what it holds is silence); the next
// write prepares it again, so the pause is no underrun.
#include "sound/alsa/alsa_driver.h"

#include <alsa/asoundlib.h>

#include "sound/mix_format.h"

namespace pscreen {

namespace {

struct AlsaState {
    snd_pcm_t* pcm;
    int32_t underruns;
    bool stopped;
};

// ALSA prints every step of a failed open to standard error; a program without a sound card
// must stay quiet, and the reason reaches sound_device_name() instead.
void quiet_handler(const char*, int, const char*, int, const char*, ...) {}

struct QuietErrors {
    QuietErrors() { snd_lib_error_set_handler(quiet_handler); }
    ~QuietErrors() { snd_lib_error_set_handler(nullptr); }
};

void* alsa_open(int32_t buffer_frames, std::string& why) {
    const QuietErrors quiet;
    snd_pcm_t* pcm = nullptr;
    int err = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (err < 0) {
        why = std::string("no default device: ") + snd_strerror(err);
        return nullptr;
    }
    const unsigned latency_us = static_cast<unsigned>(int64_t{buffer_frames} * 1000000 / MIX_RATE);
    err = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, MIX_CHANNELS, MIX_RATE, 1,
                             latency_us);
    if (err >= 0) err = snd_pcm_nonblock(pcm, 0);
    if (err < 0) {
        why = std::string("the default device refuses 48 kHz 16-bit stereo: ") + snd_strerror(err);
        snd_pcm_close(pcm);
        return nullptr;
    }
    return new AlsaState{pcm, 0, false};
}

bool alsa_write(void* state, const int16_t* frames, int32_t count) {
    auto* s = static_cast<AlsaState*>(state);
    if (s->stopped) {
        if (snd_pcm_prepare(s->pcm) < 0) return false;
        s->stopped = false;
    }
    while (count > 0) {
        const snd_pcm_sframes_t n = snd_pcm_writei(s->pcm, frames, static_cast<snd_pcm_uframes_t>(count));
        if (n >= 0) {
            frames += n * MIX_CHANNELS;
            count -= static_cast<int32_t>(n);
            continue;
        }
        if (n == -EPIPE) ++s->underruns;
        if (n != -EAGAIN && snd_pcm_recover(s->pcm, static_cast<int>(n), 1) < 0) return false;
    }
    return true;
}

int32_t alsa_underruns(void* state) { return static_cast<AlsaState*>(state)->underruns; }

void alsa_pause(void* state) {
    auto* s = static_cast<AlsaState*>(state);
    snd_pcm_drop(s->pcm);
    s->stopped = true;
}

void alsa_close(void* state) {
    auto* s = static_cast<AlsaState*>(state);
    if (!s->stopped) snd_pcm_drain(s->pcm);
    snd_pcm_close(s->pcm);
    delete s;
}

}  // namespace

const SoundDriver ALSA_SOUND_DRIVER = {
    .name = "alsa",
    .only_with_env = nullptr,
    .open = alsa_open,
    .write = alsa_write,
    .underruns = alsa_underruns,
    .pause = alsa_pause,
    .records_time = false,
    .close = alsa_close,
};

}  // namespace pscreen
