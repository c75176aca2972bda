// While nothing sounds the sound thread sleeps: it is not scheduled at all, counted by its context
// switches in /proc/self/task. A sound after the sleep wakes it and plays to its end, and the
// thread sleeps again after. (The device is the silent one, paced by the thread's own clock: a
// thread that never slept would wake every 10 ms block.)
#include <pscreen.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/unit/environment.h"
#include "sound/thread_priority.h"

namespace {

// The sound thread's folder under /proc/self/task, or empty.
std::string sound_task() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == pscreen::SOUND_THREAD_NAME) return task.path().string();
    }
    return {};
}

// Every time the thread was taken off the processor, voluntarily or not.
int64_t switches(const std::string& task) {
    std::ifstream status(task + "/status");
    int64_t total = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            total += std::stoll(line.substr(line.find(':') + 1));
    return total;
}

// True once the thread stayed off the processor for a window of 20 of this thread's own 10 ms
// sleeps (20 blocks or more for a thread that wakes every block); false after a generous deadline.
bool sleeps(const std::string& task) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        const int64_t before = switches(task);
        for (int i = 0; i < 20; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (switches(task) == before) return true;
    }
    return false;
}

TEST(SoundIdle, TheThreadSleepsWhileSilentAndWakesForEachSound) {
    test_support::set_env(PSCREEN_AUDIO_ENV, "none");
    const std::string device = sound_device_name();  // the thread runs and its device is open
    if (device == "file") GTEST_SKIP() << "a file records its silences: the thread never sleeps";
    // Run in one process after the stream's own tests, minutes of stream still wait to play.
    if (sound_queued() > 0) GTEST_SKIP() << "an earlier test of this process left the stream full";
    sound_quiet();
    const std::string task = sound_task();
    ASSERT_FALSE(task.empty()) << "no thread named " << pscreen::SOUND_THREAD_NAME;
    ASSERT_TRUE(sleeps(task)) << "the sound thread kept waking while nothing sounded";

    // The stream after a sleep: it plays to its end (what is left counts down to zero).
    int64_t before = switches(task);
    const std::vector<int16_t> frames(4800, 1000);  // 0.1 s
    ASSERT_EQ(sound_queue(frames.data(), static_cast<int32_t>(frames.size()), 48000, 1), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (sound_queued() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(sound_queued(), 0);
    ASSERT_TRUE(sleeps(task)) << "the sound thread did not sleep again after the stream";
    // A switch counts when the thread leaves the processor: here, at the latest, going back to sleep.
    EXPECT_GT(switches(task), before);

    // Tones after a sleep: sound_wait returns once they have played; a quiet wakes nothing that
    // stays awake.
    before = switches(task);
    ASSERT_EQ(sound_tone(440, 30), 0);
    ASSERT_EQ(sound_tone(0, 20), 0);
    sound_wait();
    sound_quiet();
    EXPECT_TRUE(sleeps(task)) << "the sound thread did not sleep again after the tones";
    EXPECT_GT(switches(task), before);
}

}  // namespace
