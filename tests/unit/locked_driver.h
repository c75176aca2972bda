// A headless back end whose lock is a real mutex, so a test thread can push keys under the lock
// exactly as the window thread does, and can see how often the program thread took the lock.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "environment.h"
#include "input/key_queue.h"
#include "screen/driver_choice.h"
#include "screen/key_events.h"
#include "screen/window_title.h"
#include "screen/screen.h"

using namespace pscreen;

namespace locked_driver {

inline std::mutex presentation_mutex;
inline std::atomic<int64_t> program_locks{0};  // lock() calls made by the screen layer
inline std::atomic<bool> stopped{false};

inline int32_t start(const char*, int32_t, int32_t, int32_t, int32_t, int32_t) {
    stopped = false;
    return 0;
}
inline void stop() { stopped = true; }
inline void lock() {
    presentation_mutex.lock();
    program_locks.fetch_add(1);
}
// When set, the next unlock pushes this code just before releasing: a key that arrives right after
// whatever the program thread did under the lock, with no timing involved.
inline std::optional<KeyCode> push_at_next_unlock;
inline void unlock() {
    if (push_at_next_unlock) {
        key_push(*push_at_next_unlock);
        push_at_next_unlock.reset();
    }
    presentation_mutex.unlock();
}
inline void set_palette_entry(int32_t, int32_t, int32_t, int32_t) {}

inline const PresentationDriver DRIVER = {
    .name = "Locked",
    .start = start,
    .stop = stop,
    .lock = lock,
    .unlock = unlock,
    .set_palette_entry = set_palette_entry,
};
inline const PresentationDriver* const LIST[] = {&DRIVER};

using test_support::set_env;

// Opens mode 18 with two pages on this back end, chosen by open flags 0 with no back end named.
inline int32_t open_screen() {
    set_env(DRIVER_ENV, nullptr);
    set_driver_list(LIST);
    return screen_open(18, 8, 2, 0, 0);
}

// Pushes as the window thread does: holding the presentation lock.
inline void push_locked(KeyCode code) {
    std::lock_guard<std::mutex> hold(presentation_mutex);
    key_push(code);
}

// Waits until the program thread has taken the lock `count` more times than at `base`, or until
// `give_up` is set; true in the first case.
inline bool wait_for_locks(int64_t base, int64_t count, const std::atomic<bool>& give_up) {
    while (program_locks.load() < base + count) {
        if (give_up.load()) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Restores the environment variable naming the back end when the test ends.
class DriverEnvGuard {
public:
    DriverEnvGuard() {
        if (const char* v = std::getenv(DRIVER_ENV)) saved_ = v;
    }
    ~DriverEnvGuard() { set_env(DRIVER_ENV, saved_ ? saved_->c_str() : nullptr); }
    DriverEnvGuard(const DriverEnvGuard&) = delete;
    DriverEnvGuard& operator=(const DriverEnvGuard&) = delete;

private:
    std::optional<std::string> saved_;
};

// Leaves nothing behind: no screen, the platform's back ends, an empty queue with arrived clear.
inline void reset_all() {
    push_at_next_unlock.reset();
    screen_close();
    set_driver_list({});
    for (int i = 0; i < KEY_QUEUE_SLOTS; ++i) key_take();
    key_events_reset();
}

// A test that runs with mode 18 open on this back end and leaves nothing behind.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_all();
        ASSERT_EQ(open_screen(), 0);
    }
    void TearDown() override { reset_all(); }

    DriverEnvGuard env_;
};

}  // namespace locked_driver
