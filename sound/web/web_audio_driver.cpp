// Web Audio in the threaded page. The module's memory is shared, so the mix goes into a ring in
// it that the page's AudioWorklet reads directly (pscreenAudioStart in the page script): write
// appends and waits while the ring is full; the worklet takes 128 frames a quantum, plays
// silence and counts an underrun when fewer are there. Until the page's audio runs (a browser
// starts it only after a click or key) and whenever it stops, write drops the frames, so the
// sound thread keeps time by its clock. The page's thread is only ever asked asynchronously: it
// may itself be waiting for the program. Across a pause the worklet finds the ring empty on
// purpose: what it counts meanwhile is no underrun, and is taken off once writes resume.
#include "sound/web/web_audio_driver.h"

#include <emscripten.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "sound/mix_format.h"

namespace pscreen {

namespace {

constexpr int32_t RING_FRAMES = 4096;

// Shared with the worklet, which reads it as four 32-bit integers then the frames.
struct Ring {
    std::atomic<int32_t> written;  // frames written since the open (wraps)
    std::atomic<int32_t> read;     // frames the worklet has taken
    std::atomic<int32_t> underruns;
    std::atomic<int32_t> running;  // set by each quantum the worklet plays; -1: the page has no worklet
    int16_t frames[RING_FRAMES * MIX_CHANNELS];
};
static_assert(sizeof(std::atomic<int32_t>) == 4);
Ring ring;
// Kept by the sound thread alone: the worklet's count when writes paused (-1: not paused), and
// what it counted during pauses.
int32_t paused_at = -1;
int32_t not_underruns = 0;

// (The C preprocessor splits ===, so the script here compares with ==.)
void* web_open(int32_t buffer_frames, std::string&) {
    ring.written = ring.read = ring.underruns = ring.running = 0;
    paused_at = -1;
    not_underruns = 0;
    MAIN_THREAD_ASYNC_EM_ASM(
        {
            const ok = typeof pscreenAudioStart == "function" && pscreenAudioStart(HEAPU8.buffer, $0, $1, $2, $3);
            if (!ok) Atomics.store(HEAP32, ($0 >> 2) + 3, -1);
        },
        &ring, RING_FRAMES, MIX_RATE, buffer_frames);
    return &ring;
}

bool write_ring(const int16_t* frames, int32_t count) {
    // The worklet marks each quantum it plays; a ring that stays full for 0.2 s has no player.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    const int32_t running = ring.running.load();
    if (running < 0) return false;  // no worklet: the silent row takes over
    if (running == 0) return true;  // not playing (yet): nothing stale waits for the start
    while (count > 0) {
        const int32_t written = ring.written.load(), room = RING_FRAMES - (written - ring.read.load());
        if (room <= 0) {
            if (std::chrono::steady_clock::now() > deadline) ring.running = 0;
            if (ring.running.load() <= 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const int32_t n = room < count ? room : count;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t at = ((written + i) & (RING_FRAMES - 1)) * MIX_CHANNELS;
            ring.frames[at] = frames[i * MIX_CHANNELS];
            ring.frames[at + 1] = frames[i * MIX_CHANNELS + 1];
        }
        ring.written.store(written + n);
        frames += n * MIX_CHANNELS;
        count -= n;
    }
    return true;
}

// Once the first block after a pause is in the ring, the worklet counts no more of the pause.
bool web_write(void*, const int16_t* frames, int32_t count) {
    const bool ok = write_ring(frames, count);
    if (paused_at >= 0) {
        not_underruns += ring.underruns.load() - paused_at;
        paused_at = -1;
    }
    return ok;
}

int32_t web_underruns(void*) { return ring.underruns.load() - not_underruns; }

void web_pause(void*) { paused_at = ring.underruns.load(); }

void web_close(void*) {
    MAIN_THREAD_ASYNC_EM_ASM({
        if (typeof pscreenAudioStop == "function") pscreenAudioStop();
    });
}

}  // namespace

const SoundDriver WEB_AUDIO_SOUND_DRIVER = {
    .name = "webaudio",
    .only_with_env = nullptr,
    .open = web_open,
    .write = web_write,
    .underruns = web_underruns,
    .pause = web_pause,
    .records_time = false,
    .close = web_close,
};

}  // namespace pscreen
