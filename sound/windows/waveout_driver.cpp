// waveOut through the wave mapper, which converts 48 kHz 16-bit stereo to whatever the device
// takes. A ring of block-sized headers: write waits on the driver's event until the next header
// has been played; finding every header played means the device ran dry, an underrun (but not
// after a pause, when the device played out on purpose).
#include "sound/windows/waveout_driver.h"

// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include <cstring>

#include "sound/mix_format.h"

namespace pscreen {

namespace {

constexpr int32_t MAX_HEADERS = 16;

struct WaveOutState {
    HWAVEOUT out = nullptr;
    HANDLE played = nullptr;  // set by the driver whenever a header is done
    WAVEHDR headers[MAX_HEADERS] = {};
    int16_t buffers[MAX_HEADERS][MIX_BLOCK_FRAMES * MIX_CHANNELS] = {};
    int32_t count = 0;
    int32_t next = 0;
    int32_t queued = 0;  // headers handed over and not yet seen played
    int32_t underruns = 0;
};

bool in_queue(const WAVEHDR& h) { return (h.dwFlags & WHDR_INQUEUE) != 0 && (h.dwFlags & WHDR_DONE) == 0; }

void release(WaveOutState* s) {
    if (s->out) {
        waveOutReset(s->out);
        for (int32_t i = 0; i < s->count; ++i) waveOutUnprepareHeader(s->out, &s->headers[i], sizeof(WAVEHDR));
        waveOutClose(s->out);
    }
    if (s->played) CloseHandle(s->played);
    delete s;
}

void* waveout_open(int32_t buffer_frames, std::string& why) {
    auto* s = new WaveOutState;
    // Twice the buffer asked for: Wine's waveOut, built on its own audio client, runs dry with less.
    s->count = 2 * buffer_frames / MIX_BLOCK_FRAMES + 1;
    if (s->count > MAX_HEADERS) s->count = MAX_HEADERS;
    s->played = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = MIX_CHANNELS;
    format.nSamplesPerSec = MIX_RATE;
    format.wBitsPerSample = 16;
    format.nBlockAlign = MIX_CHANNELS * 2;
    format.nAvgBytesPerSec = MIX_RATE * format.nBlockAlign;
    const MMRESULT r = s->played ? waveOutOpen(&s->out, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(s->played), 0,
                                               CALLBACK_EVENT)
                                 : MMSYSERR_NOMEM;
    if (r != MMSYSERR_NOERROR) {
        why = "no wave output device (waveOutOpen: " + std::to_string(r) + ")";
        s->out = nullptr;
        release(s);
        return nullptr;
    }
    for (int32_t i = 0; i < s->count; ++i) {
        s->headers[i].lpData = reinterpret_cast<LPSTR>(s->buffers[i]);
        s->headers[i].dwBufferLength = sizeof s->buffers[i];
        waveOutPrepareHeader(s->out, &s->headers[i], sizeof(WAVEHDR));
    }
    return s;
}

// Waits until the next header is free; false if the device stopped answering.
bool wait_for_header(WaveOutState* s) {
    for (int32_t tries = 0; in_queue(s->headers[s->next]); ++tries) {
        if (tries > 20) return false;  // two seconds without a header played: the device is gone
        WaitForSingleObject(s->played, 100);
    }
    return true;
}

bool waveout_write(void* state, const int16_t* frames, int32_t count) {
    auto* s = static_cast<WaveOutState*>(state);
    while (count > 0) {
        if (!wait_for_header(s)) return false;
        int32_t busy = 0;
        for (int32_t i = 0; i < s->count; ++i) busy += in_queue(s->headers[i]) ? 1 : 0;
        if (s->queued > 0 && busy == 0) ++s->underruns;
        const int32_t n = count < MIX_BLOCK_FRAMES ? count : MIX_BLOCK_FRAMES;
        WAVEHDR& h = s->headers[s->next];
        std::memcpy(s->buffers[s->next], frames, static_cast<size_t>(n) * MIX_CHANNELS * 2);
        h.dwBufferLength = static_cast<DWORD>(n) * MIX_CHANNELS * 2;
        h.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
        if (waveOutWrite(s->out, &h, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return false;
        s->queued = 1;
        s->next = (s->next + 1) % s->count;
        frames += n * MIX_CHANNELS;
        count -= n;
    }
    return true;
}

int32_t waveout_underruns(void* state) { return static_cast<WaveOutState*>(state)->underruns; }

void waveout_pause(void* state) { static_cast<WaveOutState*>(state)->queued = 0; }

void waveout_close(void* state) {
    auto* s = static_cast<WaveOutState*>(state);
    // What was handed over plays out, a second at most.
    for (int32_t tries = 0; tries < 10; ++tries) {
        bool busy = false;
        for (int32_t i = 0; i < s->count; ++i) busy = busy || in_queue(s->headers[i]);
        if (!busy) break;
        WaitForSingleObject(s->played, 100);
    }
    release(s);
}

}  // namespace

const SoundDriver WAVEOUT_SOUND_DRIVER = {
    .name = "waveout",
    .only_with_env = nullptr,
    .open = waveout_open,
    .write = waveout_write,
    .underruns = waveout_underruns,
    .pause = waveout_pause,
    .records_time = false,
    .close = waveout_close,
};

}  // namespace pscreen
