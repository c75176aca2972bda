// WASAPI in shared mode, asking the system to convert 48 kHz 16-bit stereo to the mix format of
// the default output (AUTOCONVERTPCM). write waits on the client's event while its buffer is full;
// a buffer found empty once playing had begun is an underrun (the client plays silence then). A
// pause stops the client and drops what it holds (silence); the next write starts it again.
#include "sound/windows/wasapi_driver.h"

// clang-format off
#include <windows.h>
#include <initguid.h>
#include <mmdeviceapi.h>
#include <audioclient.h>
// clang-format on

#include <cstring>

#include "sound/mix_format.h"

namespace pscreen {

namespace {

#ifndef AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM
#define AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM 0x80000000
#endif
#ifndef AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY
#define AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY 0x08000000
#endif

struct WasapiState {
    bool com = false;
    IMMDeviceEnumerator* devices = nullptr;
    IMMDevice* device = nullptr;
    IAudioClient* client = nullptr;
    IAudioRenderClient* render = nullptr;
    HANDLE ready = nullptr;
    UINT32 buffer_frames = 0;
    bool started = false;
    int32_t underruns = 0;
};

template <typename T>
void drop(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

void release(WasapiState* s) {
    if (s->client && s->started) s->client->Stop();
    drop(s->render);
    drop(s->client);
    drop(s->device);
    drop(s->devices);
    if (s->ready) CloseHandle(s->ready);
    if (s->com) CoUninitialize();
    delete s;
}

WAVEFORMATEX mix_format() {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = MIX_CHANNELS;
    f.nSamplesPerSec = MIX_RATE;
    f.wBitsPerSample = 16;
    f.nBlockAlign = MIX_CHANNELS * 2;
    f.nAvgBytesPerSec = MIX_RATE * f.nBlockAlign;
    return f;
}

// The steps of the open, each a COM call whose failure says which it was.
const char* open_steps(WasapiState* s, int32_t buffer_frames) {
    s->com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                reinterpret_cast<void**>(&s->devices))))
        return "no device enumerator";
    if (FAILED(s->devices->GetDefaultAudioEndpoint(eRender, eConsole, &s->device))) return "no default output";
    if (FAILED(s->device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&s->client))))
        return "the output gives no audio client";
    const WAVEFORMATEX format = mix_format();
    const REFERENCE_TIME duration = int64_t{buffer_frames} * 10000000 / MIX_RATE;
    const DWORD flags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK | AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                        AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;
    if (FAILED(s->client->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, duration, 0, &format, nullptr)))
        return "the audio client refuses 48 kHz 16-bit stereo";
    s->ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!s->ready || FAILED(s->client->SetEventHandle(s->ready))) return "no event for the audio client";
    if (FAILED(s->client->GetBufferSize(&s->buffer_frames)) || s->buffer_frames == 0) return "no buffer size";
    if (FAILED(s->client->GetService(__uuidof(IAudioRenderClient), reinterpret_cast<void**>(&s->render))))
        return "no render client";
    return nullptr;
}

void* wasapi_open(int32_t buffer_frames, std::string& why) {
    auto* s = new WasapiState;
    if (const char* fault = open_steps(s, buffer_frames)) {
        why = fault;
        release(s);
        return nullptr;
    }
    return s;
}

bool wasapi_write(void* state, const int16_t* frames, int32_t count) {
    auto* s = static_cast<WasapiState*>(state);
    for (int32_t waits = 0; count > 0;) {
        UINT32 padding = 0;
        if (FAILED(s->client->GetCurrentPadding(&padding))) return false;
        if (s->started && padding == 0) ++s->underruns;
        const UINT32 room = s->buffer_frames - padding;
        if (room == 0) {
            // Two seconds without room: the device stopped playing.
            if (++waits > 20) return false;
            WaitForSingleObject(s->ready, 100);
            continue;
        }
        waits = 0;
        const UINT32 n = room < static_cast<UINT32>(count) ? room : static_cast<UINT32>(count);
        BYTE* data = nullptr;
        if (FAILED(s->render->GetBuffer(n, &data))) return false;
        std::memcpy(data, frames, static_cast<size_t>(n) * MIX_CHANNELS * 2);
        if (FAILED(s->render->ReleaseBuffer(n, 0))) return false;
        frames += n * MIX_CHANNELS;
        count -= static_cast<int32_t>(n);
        if (!s->started) s->started = SUCCEEDED(s->client->Start());
    }
    return true;
}

int32_t wasapi_underruns(void* state) { return static_cast<WasapiState*>(state)->underruns; }

void wasapi_pause(void* state) {
    auto* s = static_cast<WasapiState*>(state);
    if (!s->started) return;
    s->client->Stop();
    s->client->Reset();
    s->started = false;
}

void wasapi_close(void* state) {
    auto* s = static_cast<WasapiState*>(state);
    // What the buffer holds plays out, a second at most.
    for (int32_t tries = 0; tries < 10 && s->started; ++tries) {
        UINT32 padding = 0;
        if (FAILED(s->client->GetCurrentPadding(&padding)) || padding == 0) break;
        WaitForSingleObject(s->ready, 100);
    }
    release(s);
}

}  // namespace

const SoundDriver WASAPI_SOUND_DRIVER = {
    .name = "wasapi",
    .only_with_env = nullptr,
    .open = wasapi_open,
    .write = wasapi_write,
    .underruns = wasapi_underruns,
    .pause = wasapi_pause,
    .records_time = false,
    .close = wasapi_close,
};

}  // namespace pscreen
