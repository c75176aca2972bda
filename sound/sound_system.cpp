// The sound thread mixes a block, hands it to the device and repeats. The program's calls reach it
// as commands in a short queue under a lock the sound thread only tries: it never waits for a
// program's thread, and a command that misses one block is taken at the next. What the program
// asks about (tones waiting, stream frames left, busy voices) is kept in atomics both sides read.
// When nothing has played for a while the thread sleeps, the device paused, until a command comes:
// a program that makes no sound costs nothing here.
#include "sound/sound_system.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <variant>

#include "pscreen/sound.h"
#include "sound/device_choice.h"
#include "sound/thread_priority.h"

namespace pscreen {

namespace {

using Clock = std::chrono::steady_clock;

// The browser's page without threads has no thread to mix on: there every call succeeds silently.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool SOUND_THREAD = false;
#else
constexpr bool SOUND_THREAD = true;
#endif

struct StartVoice {
    int32_t voice;
    SoundRef sound;
    int32_t volume;
    bool loop;
};
struct StopVoice {
    int32_t voice;
};
struct Quiet {};
struct Speaker {
    int64_t frequency_mhz;
};
using Command = std::variant<std::vector<Tone>, Quiet, Speaker, StartVoice, StopVoice, std::vector<int16_t>>;

struct SoundThread {
    std::once_flag started;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::mutex commands_lock;
    std::vector<Command> commands;
    // The sleeping sound thread waits on this for a command or the exit.
    std::condition_variable commands_posted;
    std::atomic<int64_t> tones_waiting{0};
    // sound_wait sleeps on this; the library's own, not std::atomic's wait, whose shared state may
    // be gone while the sound thread still runs at the program's exit.
    std::mutex tones_lock;
    std::condition_variable tones_done;
    std::atomic<int64_t> stream_left{0};
    std::atomic<bool> voice_busy[MIX_VOICES] = {};
    std::atomic<bool> opened{false};
    std::atomic<bool> finished{false};
    DeviceChoice device;
};
SoundThread sound_thread;

void post(Command&& command) {
    sound_begin();
    if (!SOUND_THREAD) return;
    {
        std::lock_guard lock(sound_thread.commands_lock);
        sound_thread.commands.push_back(std::move(command));
    }
    sound_thread.commands_posted.notify_one();
}

struct Apply {
    Mixer& mixer;
    void operator()(std::vector<Tone>& tones) { mixer.add_tones(tones); }
    void operator()(Quiet) { mixer.quiet(); }
    void operator()(Speaker s) { mixer.set_speaker(s.frequency_mhz); }
    void operator()(StartVoice& s) { mixer.start_voice(s.voice, std::move(s.sound), s.volume, s.loop); }
    void operator()(StopVoice s) {
        if (mixer.stop_voice(s.voice)) sound_thread.voice_busy[s.voice].store(false);
    }
    void operator()(std::vector<int16_t>& frames) { mixer.append_stream(std::move(frames)); }
};

// Takes the commands waiting, if the lock is free; else they wait for the next block. Asleep, it
// waits for the first command (or the exit) instead.
void take_commands(Mixer& mixer, std::vector<Command>& taken, bool asleep = false) {
    {
        std::unique_lock lock(sound_thread.commands_lock, std::defer_lock);
        if (asleep) {
            lock.lock();
            sound_thread.commands_posted.wait(
                lock, [] { return !sound_thread.commands.empty() || sound_thread.stopping.load(); });
        } else if (!lock.try_lock()) {
            return;
        }
        taken.swap(sound_thread.commands);
    }
    for (Command& c : taken) std::visit(Apply{mixer}, c);
    taken.clear();
}

void report_finished(Mixer& mixer) {
    const Mixer::Finished f = mixer.take_finished();
    if (f.tones && sound_thread.tones_waiting.fetch_sub(f.tones) == f.tones) {
        // Only tried: a waiter that misses this wakes within its own short time-out.
        if (std::unique_lock lock(sound_thread.tones_lock, std::try_to_lock); lock.owns_lock()) lock.unlock();
        sound_thread.tones_done.notify_all();
    }
    if (f.stream_frames) sound_thread.stream_left.fetch_sub(f.stream_frames);
    for (int32_t v = 0; v < MIX_VOICES; ++v)
        if (f.voices & (1u << v)) sound_thread.voice_busy[v].store(false);
}

// Keeps a device that takes frames faster than it plays them (a file, nothing, a device without a
// clock) at most LEAD ahead of the clock. A write that waited shows the device paces itself: the
// clock then starts again from it, so it never holds back a device that runs a little fast.
struct Pacer {
    static constexpr int64_t LEAD_FRAMES = MIX_RATE / 20;
    Clock::time_point start = Clock::now();
    int64_t written = 0;
    void before_write() {
        const int64_t due =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count() * MIX_RATE / 1000000;
        if (written - due > LEAD_FRAMES)
            std::this_thread::sleep_for(std::chrono::microseconds((written - due - LEAD_FRAMES) * 1000000 / MIX_RATE));
    }
    void after_write(Clock::time_point began, int32_t count) {
        const Clock::time_point now = Clock::now();
        if (now - began >= std::chrono::milliseconds(1)) {
            start = now - std::chrono::microseconds(written * 1000000 / MIX_RATE);
        }
        written += count;
    }
};

// Blocks of silence after the last sound before the thread sleeps: longer than any device holds
// (the browser's ring of 85 ms is the most), so a pause stops only silence, and a program that
// beeps every few frames does not pause and resume the device each time.
constexpr int32_t SLEEP_AFTER_BLOCKS = 25;

void run() {
    raise_sound_thread_priority();
    Mixer mixer;
    std::vector<Command> taken;
    int16_t block[MIX_BLOCK_FRAMES * MIX_CHANNELS];
    sound_thread.device.open();
    sound_thread.opened.store(true);
    Pacer pacer;
    int32_t silent_blocks = SLEEP_AFTER_BLOCKS;  // the device holds nothing yet
    bool written = false;                        // since the device was last paused
    while (!sound_thread.stopping.load()) {
        const bool asleep = silent_blocks >= SLEEP_AFTER_BLOCKS && !sound_thread.device.records_time();
        if (asleep && written) sound_thread.device.pause();
        take_commands(mixer, taken, asleep);
        // What a quiet dropped while asleep counts as played, even if nothing sounds now.
        if (asleep && mixer.silent()) {
            report_finished(mixer);
            written = false;
            continue;
        }
        // After a sleep the clock starts again, so it neither bursts nor holds the device back.
        if (asleep) pacer = Pacer{};
        mixer.render(block, MIX_BLOCK_FRAMES);
        report_finished(mixer);
        silent_blocks = mixer.silent() ? silent_blocks + 1 : 0;
        pacer.before_write();
        const Clock::time_point began = Clock::now();
        sound_thread.device.write(block, MIX_BLOCK_FRAMES);
        pacer.after_write(began, MIX_BLOCK_FRAMES);
        written = true;
    }
    sound_thread.device.close();
    sound_thread.finished.store(true);
}

// The thread is told to stop and given a second or two to let the device play out what it holds
// and close it. An exit never waits longer: a device still opening (a server that does not answer,
// a system library loading while the process ends) is left to end with the process. In the
// browser the exit's handlers may run on the page's own thread, which must never block at all.
void stop_at_exit() {
    sound_thread.stopping.store(true);
    // Through the lock, so a thread about to sleep sees stopping or is woken. The page's own thread
    // never blocks: there a sleeper missed is left to end with the page.
#ifdef __EMSCRIPTEN__
    if (std::unique_lock lock(sound_thread.commands_lock, std::try_to_lock); lock.owns_lock()) lock.unlock();
#else
    { const std::lock_guard lock(sound_thread.commands_lock); }
#endif
    sound_thread.commands_posted.notify_all();
    if (!sound_thread.thread.joinable()) return;
#ifndef __EMSCRIPTEN__
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(2);
    while (!sound_thread.finished.load() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (sound_thread.finished.load()) return sound_thread.thread.join();
#endif
    sound_thread.thread.detach();
}

}  // namespace

void sound_begin() {
    std::call_once(sound_thread.started, [] {
        if (!SOUND_THREAD) {
            sound_thread.device.open_silent("the page without threads has no thread to mix sound on");
            sound_thread.opened.store(true);
            return;
        }
        sound_thread.thread = start_sound_thread(run);
        std::atexit(stop_at_exit);
    });
}

bool sound_add_tones(const std::vector<Tone>& tones) {
    sound_begin();
    if (tones.empty() || !SOUND_THREAD) return true;
    const int64_t n = static_cast<int64_t>(tones.size());
    if (sound_thread.tones_waiting.load() + n > PSCREEN_SOUND_MAX_TONES) return false;
    sound_thread.tones_waiting.fetch_add(n);
    post(std::vector<Tone>(tones));
    return true;
}

void sound_wait_tones() {
    sound_begin();
    std::unique_lock lock(sound_thread.tones_lock);
    while (sound_thread.tones_waiting.load() > 0) sound_thread.tones_done.wait_for(lock, std::chrono::milliseconds(5));
}

void sound_silence() { post(Quiet{}); }

void sound_speaker(int64_t frequency_mhz) { post(Speaker{frequency_mhz}); }

int32_t sound_claim_voice(SoundRef sound, int32_t volume, bool loop) {
    sound_begin();
    if (!SOUND_THREAD) return 0;
    for (int32_t v = 0; v < MIX_VOICES; ++v) {
        bool idle = false;
        if (sound_thread.voice_busy[v].compare_exchange_strong(idle, true)) {
            post(StartVoice{v, std::move(sound), volume, loop});
            return v;
        }
    }
    return -1;
}

void sound_release_voice(int32_t voice) {
    if (voice >= 0 && voice < MIX_VOICES) post(StopVoice{voice});
}

bool sound_add_stream(std::vector<int16_t>&& frames) {
    sound_begin();
    const int64_t n = static_cast<int64_t>(frames.size() / 2);
    if (!SOUND_THREAD) return true;
    if (sound_thread.stream_left.load() + n > STREAM_LIMIT_FRAMES) return false;
    sound_thread.stream_left.fetch_add(n);
    post(std::move(frames));
    return true;
}

int64_t sound_stream_left() {
    sound_begin();
    return sound_thread.stream_left.load();
}

const char* sound_name() {
    sound_begin();
    // The open is bounded by the back ends' own time-outs; a few seconds cover any of them.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (!sound_thread.opened.load() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return sound_thread.opened.load() ? sound_thread.device.name() : "none: the device is still opening";
}

int32_t sound_underrun_count() {
    sound_begin();
    return sound_thread.opened.load() ? sound_thread.device.underruns() : 0;
}

}  // namespace pscreen
