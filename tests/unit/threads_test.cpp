// The thread rule: every screen call belongs to the thread that opened the screen; the key and
// pointer reads (key_hit, key_poll, key_held, screen_read_mouse), the clock, the version and the
// error record may be called from any thread. Under ThreadSanitizer these tests are the proof
// that what the rule allows is free of races; everywhere they check what a refused call does.
#include <pscreen.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "input/key_queue.h"
#include "locked_driver.h"
#include "screen/presentation.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto DEADLINE = 60s;

// Keys taken by one thread, in the order it took them.
struct Taken {
    std::vector<KeyCode> codes;
    void take(int32_t code) {
        if (code != 0) codes.push_back(code);
    }
};

// Pushes character codes 1, 2, ... 200, 1, ... as a window thread does, holding the back end's
// lock, while fewer than 10 are pending, so that none is dropped: every code pushed is taken
// exactly once, by one thread or the other. counts[c] is how often c was pushed.
void push_keys(const PresentationDriver* driver, const std::atomic<bool>& stop, std::atomic<int64_t>& pushed,
               std::vector<int64_t>& counts) {
    KeyCode next = 1;
    while (!stop.load()) {
        driver->lock();
        const bool room = (key_queue.write_index - key_queue.read_index + KEY_QUEUE_SLOTS) % KEY_QUEUE_SLOTS < 10;
        if (room) key_push(next);
        driver->unlock();
        if (room) {
            ++counts[static_cast<size_t>(next)];
            next = next == 200 ? 1 : next + 1;
            pushed.fetch_add(1);
        }
        std::this_thread::sleep_for(50us);
    }
}

// What the rule allows another thread: reading keys and the pointer, the clock, the version and
// its own errors; the codes it takes land in taken.
void read_input(const std::atomic<bool>& stop, Taken& taken, std::atomic<int64_t>& took) {
    while (!stop.load()) {
        if (key_hit()) {
            const int32_t code = key_poll();
            taken.take(code);
            if (code != 0) took.fetch_add(1);
        }
        (void)key_held(PSCREEN_SCAN_SPACE);
        int32_t x, y, wheel, buttons;
        (void)screen_read_mouse(&x, &y, &wheel, &buttons);
        (void)screen_ticks_ms();
        (void)pscreen_version();
        (void)pscreen_error_text();
    }
}

// One frame of the screen's thread: the calls that touch what the other threads read (the lock,
// the visible page, the dirty marks, the palette) and taking keys itself.
void draw_frame(int frame, Taken& taken) {
    screen_set_pages(frame % 2, (frame + 1) % 2);
    screen_clear(PSCREEN_CLEAR_PAGE);
    screen_line(0, 0, 0, 639, static_cast<float>(frame % 480), 10, PSCREEN_LINE, PSCREEN_STYLE_SOLID, 0);
    screen_set_pages(0, 0);  // the work page shown: drawing marks lines under the lock
    screen_ellipse(320, 240, 50, 40, static_cast<uint32_t>(frame % 256), 1);
    screen_palette_set(frame % 256, PSCREEN_RGB(frame, 0, 0));
    screen_locate(1, 1);
    screen_puts("frame");
    if (screen_lock() == 0) {
        static_cast<uint8_t*>(screen_page_pointer())[frame % 640] = 1;
        screen_unlock();
    }
    taken.take(key_poll());
}

class Threads : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        locked_driver::reset_all();
        headless_ = GetParam();
        if (headless_) {
            ASSERT_EQ(screen_open(PSCREEN_MODE_640X480X8, 8, 2, PSCREEN_NO_WINDOW, 0), 0);
        } else {
            ASSERT_EQ(locked_driver::open_screen(), 0);
        }
    }
    void TearDown() override { locked_driver::reset_all(); }

    bool headless_ = false;
    locked_driver::DriverEnvGuard env_;
};

TEST_P(Threads, AnotherThreadReadsKeysAndThePointerWhileTheScreenThreadDraws) {
    const PresentationDriver* driver = headless_ ? &NULL_DRIVER : &locked_driver::DRIVER;
    std::atomic<bool> stop{false};
    std::atomic<int64_t> pushed{0};
    std::vector<int64_t> counts(201, 0);
    Taken by_reader, by_screen;
    std::thread window(push_keys, driver, std::cref(stop), std::ref(pushed), std::ref(counts));
    std::atomic<int64_t> reader_took{0};
    std::thread reader(read_input, std::cref(stop), std::ref(by_reader), std::ref(reader_took));
    const auto give_up = Clock::now() + DEADLINE;
    int frame = 0;
    // Until both threads have taken keys while the drawing went on, over enough frames and keys.
    const auto going = [&] {
        return by_screen.codes.size() < 3 || reader_took.load() < 3 || frame < 50 || pushed.load() < 500;
    };
    while (going() && Clock::now() < give_up) draw_frame(frame++, by_screen);
    stop = true;
    window.join();
    reader.join();
    Taken left;
    for (KeyCode c = key_poll(); c != 0; c = key_poll()) left.take(c);
    EXPECT_GE(by_screen.codes.size(), 3u) << "the screen thread took too few keys in " << pushed.load() << " pushes";
    EXPECT_GE(by_reader.codes.size(), 3u) << "the reader thread took too few keys in " << pushed.load() << " pushes";
    // Not one key lost, none taken twice.
    std::vector<int64_t> taken_counts(201, 0);
    for (const Taken* t : {&by_screen, &by_reader, &left})
        for (KeyCode c : t->codes) ++taken_counts[static_cast<size_t>(c)];
    EXPECT_EQ(taken_counts, counts);
    EXPECT_EQ(screen_is_open(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, Threads, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Headless" : "WindowThread"; });

// Another thread's key and pointer reads at every moment of opens and closes (the record being
// built, switched in, stopped and freed): each gets an open screen's answer or a closed one's,
// never freed memory. Under AddressSanitizer and ThreadSanitizer this is the proof.
TEST(AnyThreadReads, AreSafeWhileTheScreenOpensAndCloses) {
    locked_driver::reset_all();
    locked_driver::DriverEnvGuard env;
    std::atomic<bool> stop{false};
    std::atomic<int64_t> reads{0}, bad{0};
    std::thread reader([&] {
        while (!stop.load()) {
            const int32_t hit = key_hit(), held = key_held(PSCREEN_SCAN_SPACE);
            (void)key_poll();
            int32_t x, y, wheel, buttons;
            (void)screen_read_mouse(&x, &y, &wheel, &buttons);
            if ((hit != 0 && hit != 1) || (held != 0 && held != 1)) bad.fetch_add(1);
            reads.fetch_add(1);
        }
    });
    const auto give_up = Clock::now() + DEADLINE;
    for (int round = 0; (round < 200 || reads.load() < 1000) && Clock::now() < give_up; ++round) {
        const int32_t opened = round % 2 ? locked_driver::open_screen()
                                         : screen_open(PSCREEN_MODE_320X200X8, 8, 1, PSCREEN_NO_WINDOW, 0);
        ASSERT_EQ(opened, 0) << pscreen_error_text();
        if (round % 3 == 0) {
            ASSERT_EQ(screen_lock(), 0);  // a close with the program's lock held releases it first
        }
        screen_close();
    }
    stop = true;
    reader.join();
    EXPECT_GE(reads.load(), 1000);
    EXPECT_EQ(bad.load(), 0);
    locked_driver::reset_all();
}

// A screen call made from another thread: its result, and that nothing changed.
struct RefusedCall {
    const char* name;
    int32_t (*call)();
    int32_t refused_result;
};
const uint32_t REFUSED_COLOUR = 0xFFFFFF;
uint32_t refused_colour_read = 0;
const RefusedCall REFUSED_CALLS[] = {
    {"screen_open", [] { return screen_open(PSCREEN_MODE_320X200X8, 8, 1, PSCREEN_NO_WINDOW, 0); }, 1},
    {"screen_close", [] { return screen_close(), 0; }, 0},
    {"screen_set_pages", [] { return screen_set_pages(1, 1), 0; }, 0},
    {"screen_set_pixel", [] { return screen_set_pixel(5, 5, 9), 0; }, 0},
    {"screen_line", [] { return screen_line(0, 0, 5, 639, 5, 9, PSCREEN_LINE, PSCREEN_STYLE_SOLID, 0), 0; }, 0},
    {"screen_clear", [] { return screen_clear(PSCREEN_CLEAR_PAGE), 0; }, 0},
    {"screen_lock", [] { return screen_lock(); }, 1},
    {"screen_palette_set", [] { return screen_palette_set(0, 0xFFFFFF); }, 1},
    {"screen_palette_get", [] { return screen_palette_get(0); }, -1},
    {"screen_palette_set_range", [] { return screen_palette_set_range(0, 1, &REFUSED_COLOUR); }, 1},
    {"screen_palette_get_range", [] { return screen_palette_get_range(0, 1, &refused_colour_read); }, 1},
    {"screen_width", [] { return screen_width(); }, 0},
    {"screen_get_pixel", [] { return static_cast<int32_t>(screen_get_pixel(1, 1)); }, 0},
    {"screen_save_image", [] { return screen_save_image("/nonexistent/never.png"); }, 1},
    {"key_wait", [] { return key_wait(); }, 0},
};

class ScreenThread : public ::testing::Test {
protected:
    void SetUp() override {
        locked_driver::reset_all();
        ASSERT_EQ(screen_open(PSCREEN_MODE_640X480X8, 8, 2, PSCREEN_NO_WINDOW, 0), 0);
        screen_set_pixel(1, 1, 7);
    }
    void TearDown() override { locked_driver::reset_all(); }
};

TEST_F(ScreenThread, CallsFromAnotherThreadDoNothingAndSayWhy) {
    // The screen thread's own error record stays as it was: each thread has its own.
    ASSERT_EQ(screen_open(99, 0, 0, 0, 0), 1);
    const std::string own_reason = pscreen_error_text();
    const uint32_t palette_0 = static_cast<uint32_t>(screen_palette_get(0));
    for (const RefusedCall& c : REFUSED_CALLS) {
        SCOPED_TRACE(c.name);
        int32_t result = -2;
        std::string reason;
        std::thread([&] {
            result = c.call();
            reason = pscreen_error_text();
        }).join();
        EXPECT_EQ(result, c.refused_result);
        EXPECT_EQ(reason, std::string(c.name) + " was called from a thread other than the one that opened the screen");
    }
    EXPECT_EQ(pscreen_error_text(), own_reason);
    EXPECT_EQ(screen_is_open(), 1);
    EXPECT_EQ(screen_width(), 640);
    EXPECT_EQ(screen_work_page(), 0);
    EXPECT_EQ(screen_get_pixel(1, 1), 7u);
    EXPECT_EQ(screen_get_pixel(5, 5), 0u);
    EXPECT_EQ(static_cast<uint32_t>(screen_palette_get(0)), palette_0);
    EXPECT_EQ(screen_lock(), 0) << "the refused lock took nothing";
    screen_unlock();
}

TEST_F(ScreenThread, OnceClosedAnotherThreadMayOpenAndOwnTheNextScreen) {
    screen_close();
    std::promise<void> opened, checked;
    int32_t open_result = -1, width_there = -1, open_after_close = -1;
    std::thread other([&] {
        open_result = screen_open(PSCREEN_MODE_320X200X8, 8, 1, PSCREEN_NO_WINDOW, 0);
        width_there = screen_width();
        opened.set_value();
        checked.get_future().wait();
        screen_close();
        open_after_close = screen_is_open();
    });
    opened.get_future().wait();
    // Now the screen is the other thread's: this one's calls are refused.
    EXPECT_EQ(screen_width(), 0);
    screen_close();
    EXPECT_NE(std::strstr(pscreen_error_text(), "screen_close was called from a thread other"), nullptr);
    checked.set_value();
    other.join();
    EXPECT_EQ(open_result, 0);
    EXPECT_EQ(width_there, 320);
    EXPECT_EQ(open_after_close, 0);
    EXPECT_EQ(screen_open(PSCREEN_MODE_640X480X8, 8, 1, PSCREEN_NO_WINDOW, 0), 0) << pscreen_error_text();
}

}  // namespace
