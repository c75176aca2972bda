// The key ring, polling, waiting and the key-watching delay, on a headless screen whose lock is a
// real mutex so that other threads can push exactly as the window thread does.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "input/key_queue.h"
#include "locked_driver.h"

using namespace pscreen;

namespace {

using namespace std::string_view_literals;
using Clock = std::chrono::steady_clock;

std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

KeyCode extended(int s) { return s * 256 + 255; }

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using KeyQueueTest = locked_driver::ScreenTest;

TEST_F(KeyQueueTest, PollsCodesInPushOrderThenEmpty) {
    for (KeyCode c : {KeyCode{'a'}, extended(72), KeyCode{'b'}, KeyCode{13}}) key_push(c);
    EXPECT_EQ(key_poll_text(), "a");
    EXPECT_EQ(key_poll_text(), bytes({255, 72}));
    EXPECT_EQ(key_poll_text(), "b");
    EXPECT_EQ(key_poll_text(), "\r");
    EXPECT_EQ(key_poll_text(), "");
    EXPECT_EQ(key_take(), 0);
}

TEST_F(KeyQueueTest, TwentyPushesKeepTheNewestFifteen) {
    for (KeyCode c = 1; c <= 20; ++c) key_push(c);
    for (int c = 6; c <= 20; ++c) EXPECT_EQ(key_poll_text(), bytes({c})) << "code " << c;
    EXPECT_EQ(key_poll_text(), "");
}

TEST_F(KeyQueueTest, WrapsAroundTheRingManyTimes) {
    // Interleaved pushes and takes walk both indices past the end of the ring repeatedly.
    for (KeyCode c = 1; c <= 100; ++c) {
        key_push(c);
        key_push(c + 1000);
        EXPECT_EQ(key_take(), c);
        EXPECT_EQ(key_take(), c + 1000);
    }
    EXPECT_EQ(key_take(), 0);
}

TEST_F(KeyQueueTest, QueuedZeroIsTakenAndPollsAsEmpty) {
    key_push(0);
    key_push('z');
    EXPECT_EQ(key_hit(), 1);
    EXPECT_EQ(key_poll_text(), "");  // the 0 is consumed ...
    EXPECT_EQ(key_poll_text(), "z");  // ... so the next poll finds the following code
    EXPECT_EQ(key_hit(), 0);
}

TEST_F(KeyQueueTest, PollStringOfEachKindOfCode) {
    struct Case {
        KeyCode code;
        std::string expected;
    };
    const Case cases[] = {
        {1, bytes({1})},
        {'A', "A"},
        {255, bytes({255})},
        {KEY_WINDOW_CLOSE, bytes({255, 107})},
        {extended(0x48), bytes({255, 72})},   // Up
        {extended(0x3B), bytes({255, 59})},   // F1
        {extended(0x85), bytes({255, 0x85})},  // F11
        {extended(0xFF), bytes({255, 255})},
    };
    for (const Case& c : cases) {
        key_push(c.code);
        EXPECT_EQ(key_poll_text(), c.expected) << "code " << c.code;
    }
    EXPECT_EQ(KEY_WINDOW_CLOSE, extended(107));
}

TEST_F(KeyQueueTest, KeyHitNeitherTakesNorClearsArrival) {
    key_push('k');
    EXPECT_EQ(key_hit(), 1);
    EXPECT_EQ(key_hit(), 1);
    EXPECT_EQ(key_arrived(), 1);
    EXPECT_EQ(key_arrived(), 0);
    EXPECT_EQ(key_poll_text(), "k");
    EXPECT_EQ(key_hit(), 0);
}

TEST_F(KeyQueueTest, EveryTakeClearsArrivalEvenOnAnEmptyQueue) {
    key_push('x');
    EXPECT_EQ(key_take(), 'x');
    EXPECT_EQ(key_arrived(), 0);

    key_push('y');
    key_take();
    key_queue.arrived = 1;  // no other thread runs here
    EXPECT_EQ(key_poll_text(), "");
    EXPECT_EQ(key_arrived(), 0);
}

TEST_F(KeyQueueTest, TakeReleasesTheLockItTookExactlyOnce) {
    key_push('q');
    const int64_t before = locked_driver::program_locks.load();
    EXPECT_EQ(key_take(), 'q');
    EXPECT_EQ(locked_driver::program_locks.load(), before + 1);
    EXPECT_FALSE(current_context->has(ctx_flag::screen_locked | ctx_flag::auto_locked));
    // Released: another thread can take it now.
    std::thread other([] { locked_driver::push_locked('r'); });
    other.join();
    EXPECT_EQ(key_take(), 'r');
}

TEST_F(KeyQueueTest, KeyWaitPassesOverZeroAndPausesAfterEachAttempt) {
    key_push(0);
    key_push(extended(0x3B));
    const auto start = Clock::now();
    EXPECT_EQ(key_wait(), extended(0x3B));
    EXPECT_GE(ms_since(start), 40.0);  // two attempts, each followed by 20 ms
    EXPECT_EQ(key_hit(), 0);
}

TEST_F(KeyQueueTest, KeyWaitReturnsACodePushedByTheWindowThread) {
    std::atomic<bool> returned{false};
    const int64_t base = locked_driver::program_locks.load();
    std::thread window([&] {
        // Only after the waiter has found the queue empty twice.
        if (locked_driver::wait_for_locks(base, 2, returned)) locked_driver::push_locked(KEY_WINDOW_CLOSE);
    });
    const KeyCode code = key_wait();
    returned = true;
    window.join();
    EXPECT_EQ(code, KEY_WINDOW_CLOSE);
}

TEST_F(KeyQueueTest, WithoutAScreenNothingIsReportedAndTheQueueSurvives) {
    screen_close();
    key_push('x');
    EXPECT_EQ(graphics_key_poll(), "");
    EXPECT_EQ(graphics_key_wait(), 0);
    EXPECT_EQ(graphics_key_hit(), 1);
    // Opening a screen does not clear the queue either.
    ASSERT_EQ(locked_driver::open_screen(), 0);
    EXPECT_EQ(key_poll_text(), "x");
}

TEST(StringCompare, OrdersAsUnsignedBytesShorterFirst) {
    struct Case {
        std::string_view a;
        std::string_view b;
        int32_t expected;
    };
    const Case cases[] = {
        {""sv, ""sv, 0},
        {"a"sv, ""sv, 1},
        {""sv, "a"sv, -1},
        {"\0"sv, ""sv, 1},  // an empty poll is the only string equal to ""
        {"ab"sv, "abc"sv, -1},
        {"abc"sv, "ab"sv, 1},
        {"abc"sv, "abc"sv, 0},
        {"ab"sv, "b"sv, -1},  // the first difference decides before the length does
        {"\xFF"sv, "\xFE"sv, 1},
        {"\x01"sv, "\xFF"sv, -1},
        {"\xFF\x48"sv, "\xFF\x3B"sv, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(string_compare(c.a, c.b), c.expected) << testing::PrintToString(std::string(c.a)) << " vs "
                                                        << testing::PrintToString(std::string(c.b));
    }
}

// --- the delay ---

TEST_F(KeyQueueTest, ShortWaitsSleepWithoutWatchingKeys) {
    for (int32_t ms : {1, 12, 99}) {
        key_push('s');
        const auto start = Clock::now();
        pause_ms(ms);
        EXPECT_GE(ms_since(start), ms) << ms;
        EXPECT_EQ(key_arrived(), 1) << ms << " ms looked at the queue";
        EXPECT_EQ(key_poll_text(), "s") << ms;
    }
}

TEST_F(KeyQueueTest, ZeroAndNegativeWaitsReturnWithoutWatchingKeys) {
    for (int32_t ms : {0, -2, -100, INT_MIN}) {
        key_push('n');
        pause_ms(ms);
        EXPECT_EQ(key_arrived(), 1) << ms;
        EXPECT_EQ(key_poll_text(), "n") << ms;
    }
}

TEST_F(KeyQueueTest, LongWaitsWithoutKeysLastTheirFullLength) {
    for (int32_t ms : {100, 101, 150}) {
        const auto start = Clock::now();
        pause_ms(ms);
        EXPECT_GE(ms_since(start), ms) << ms;
    }
}

TEST_F(KeyQueueTest, ExactWaitsLastTheirFullLengthWhateverKeysComeAndLeaveThemQueued) {
    for (int32_t ms : {1, 99, 100, 180}) {
        key_push('e');
        const auto start = Clock::now();
        pause_exact_ms(ms);  // pause_ms would end at the first check
        EXPECT_GE(ms_since(start), ms) << ms;
        EXPECT_EQ(key_poll_text(), "e") << ms;
    }
    for (int32_t ms : {0, -1, -100, INT_MIN}) {  // -1 is no endless wait here
        key_push('z');
        pause_exact_ms(ms);
        EXPECT_EQ(key_poll_text(), "z") << ms;
    }
}

TEST_F(KeyQueueTest, KeyArrivedBeforeAWatchingWaitEndsItAtTheFirstCheck) {
    for (int32_t ms : {100, 250, 100000, -1}) {
        key_push('w');
        pause_ms(ms);  // would last 100 s or forever if the first check missed the key
        EXPECT_EQ(key_arrived(), 0) << ms << ": the check leaves arrival cleared";
        EXPECT_EQ(key_poll_text(), "w") << ms << ": the wait takes no key";
    }
}

TEST_F(KeyQueueTest, KeyArrivingAfterTheFirstCheck) {
    // The key comes as the first check releases the lock, so only later checks can see it.
    struct Case {
        int32_t ms;
        bool ends_at_second_check;
    };
    const Case cases[] = {
        {100, false},  // checks only at its start: sleeps the full 50 + 50 ms
        {101, true},   // checks at 0 and 50 ms
        {150, true},
        {250, true},
        {-1, true},
    };
    for (const Case& c : cases) {
        locked_driver::push_at_next_unlock = 'k';
        const auto start = Clock::now();
        pause_ms(c.ms);
        const double elapsed = ms_since(start);
        if (c.ends_at_second_check) {
            EXPECT_GE(elapsed, 50.0) << c.ms;
            EXPECT_EQ(key_arrived(), 0) << c.ms << ": arrival not consumed";
        } else {
            EXPECT_GE(elapsed, c.ms) << c.ms;
            EXPECT_EQ(key_arrived(), 1) << c.ms << ": looked at the queue after its start";
        }
        EXPECT_EQ(key_poll_text(), "k") << c.ms << ": the key stays pending";
    }
}

TEST_F(KeyQueueTest, WaitForAKeyIgnoresCodesWhoseArrivalWasReported) {
    key_push('1');
    key_push('2');
    EXPECT_EQ(key_poll_text(), "1");  // reports the arrival of both
    std::atomic<bool> returned{false};
    const int64_t base = locked_driver::program_locks.load();
    std::thread window([&] {
        // Two checks have passed over the pending '2' before the third key comes.
        if (locked_driver::wait_for_locks(base, 2, returned)) locked_driver::push_locked('3');
    });
    pause_ms(-1);
    returned = true;
    window.join();
    EXPECT_GE(locked_driver::program_locks.load(), base + 3);
    EXPECT_EQ(key_poll_text(), "2");
    EXPECT_EQ(key_poll_text(), "3") << "the wait ended before the third key";
    EXPECT_EQ(key_poll_text(), "");
}

TEST_F(KeyQueueTest, WaitForAKeyEndsOnAPushFromTheWindowThread) {
    std::thread window([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        locked_driver::push_locked(extended(0x44));
    });
    pause_ms(-1);
    window.join();
    EXPECT_EQ(key_poll_text(), bytes({255, 0x44}));
}

// The window thread pushes under the lock while this thread hits and polls; codes may be dropped
// by overflow but never reordered, duplicated or invented, and the last one always arrives.
TEST_F(KeyQueueTest, ConcurrentPushesAndPollsStayOrdered) {
    constexpr int kCount = 510;
    auto code_of = [](int i) { return i <= 255 ? i : extended(i - 255); };
    auto index_of = [](const std::string& s) {
        if (s.size() == 1) return static_cast<int>(static_cast<unsigned char>(s[0]));
        if (s.size() == 2 && static_cast<unsigned char>(s[0]) == 255)
            return 255 + static_cast<int>(static_cast<unsigned char>(s[1]));
        return -1;
    };
    std::thread window([&] {
        for (int i = 1; i <= kCount; ++i) {
            locked_driver::push_locked(code_of(i));
            if (i % 8 == 0) std::this_thread::yield();
        }
    });
    std::vector<int> seen;
    auto poll_until_last = [&] {
        while (seen.empty() || seen.back() != kCount) {
            if (!key_hit()) {
                pause_ms(1);
                continue;
            }
            const std::string s = key_poll_text();
            ASSERT_FALSE(s.empty()) << "key_hit reported a code that the poll did not find";
            const int i = index_of(s);
            ASSERT_GE(i, 1);
            ASSERT_LE(i, kCount);
            if (!seen.empty()) {
                ASSERT_GT(i, seen.back());
            }
            seen.push_back(i);
        }
    };
    poll_until_last();
    window.join();
    EXPECT_EQ(key_poll_text(), "");
}

}  // namespace
