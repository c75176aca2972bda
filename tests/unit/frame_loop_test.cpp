// The frame loop on a headless screen: what each frame draws and shows, and how a key ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

#include "app/cube.h"
#include "app/frame_loop.h"
#include "locked_driver.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
// Locks the program thread takes per frame: pages, clear, twelve lines, the poll.
constexpr int64_t kLocksPerFrame = 15;

uint8_t pixel(int page, int x, int y) { return current_context->pages[page][y * kWidth + x]; }

std::vector<uint8_t> page_copy(int page) {
    const uint8_t* p = current_context->pages[page];
    return {p, p + kWidth * kHeight};
}

// The angle after n frames: n additions, as the loop does them.
double accumulated(double step, int64_t n) {
    double a = 0.0;
    for (int64_t i = 0; i < n; ++i) a = step + a;
    return a;
}

using FrameLoopTest = locked_driver::ScreenTest;

TEST_F(FrameLoopTest, FirstFrameDrawsTheCubeAtRestOnPageZeroWhilePageOneIsShown) {
    FrameState state = INITIAL_FRAME_STATE;
    frame_draw(state);
    ASSERT_EQ(current_context->work_page, 0);
    ASSERT_EQ(current_context->visible_page, current_context->pages[1]);

    // P0..P7; the far face's corners end in colour 11, the near face's in 12 (drawn last).
    struct Corner {
        int x, y;
        uint8_t colour;
    };
    const Corner corners[CUBE_CORNERS] = {
        {256, 191, 11}, {384, 191, 11}, {427, 159, 12}, {256, 287, 11},
        {384, 287, 11}, {427, 319, 12}, {213, 319, 12}, {213, 159, 12},
    };
    for (int i = 0; i < CUBE_CORNERS; ++i)
        EXPECT_EQ(pixel(0, corners[i].x, corners[i].y), corners[i].colour) << "P" << i;

    // The two faces are axis-aligned outlines between their corners.
    for (int x = 257; x <= 383; ++x) {
        EXPECT_EQ(pixel(0, x, 191), 10) << x;
        EXPECT_EQ(pixel(0, x, 287), 10) << x;
    }
    for (int y = 192; y <= 286; ++y) {
        EXPECT_EQ(pixel(0, 256, y), 10) << y;
        EXPECT_EQ(pixel(0, 384, y), 10) << y;
    }
    for (int x = 214; x <= 426; ++x) {
        EXPECT_EQ(pixel(0, x, 159), 12) << x;
        EXPECT_EQ(pixel(0, x, 319), 12) << x;
    }
    for (int y = 160; y <= 318; ++y) {
        EXPECT_EQ(pixel(0, 213, y), 12) << y;
        EXPECT_EQ(pixel(0, 427, y), 12) << y;
    }

    // Colour 11 lies only on the four joining edges, between the two outlines; nothing else is set.
    int count[256] = {};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t c = pixel(0, x, y);
            ++count[c];
            const bool inside_outer = x >= 213 && x <= 427 && y >= 159 && y <= 319;
            const bool inside_inner = x > 256 && x < 384 && y > 191 && y < 287;
            if (!inside_outer || inside_inner) {
                ASSERT_EQ(c, 0) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(count[0] + count[10] + count[11] + count[12], kWidth * kHeight);
    EXPECT_GE(count[11], 4 * 40);
    EXPECT_EQ(current_context->fg_color, 12u);

    // The shown page is still the blank one from the open.
    const std::vector<uint8_t> shown = page_copy(1);
    EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(FrameLoopTest, PagesAlternateAndEachFrameShowsThePreviousDrawing) {
    FrameState state = INITIAL_FRAME_STATE;
    std::vector<uint8_t> previous;
    for (int n = 1; n <= 6; ++n) {
        frame_draw(state);
        const int drawn = (n - 1) % 2;
        ASSERT_EQ(current_context->work_page, drawn) << "frame " << n;
        ASSERT_EQ(current_context->visible_page, current_context->pages[1 - drawn]) << "frame " << n;
        EXPECT_EQ(state.page_phase, n % 2) << "frame " << n;
        if (n > 1) {
            EXPECT_TRUE(page_copy(1 - drawn) == previous) << "frame " << n << " changed the shown page";
        }
        const std::vector<uint8_t> now = page_copy(drawn);
        EXPECT_FALSE(now == previous) << "frame " << n << " drew the same picture";
        previous = now;
    }
}

TEST_F(FrameLoopTest, AnglesAccumulateByAdditionAndAreNeverWrapped) {
    FrameState state = INITIAL_FRAME_STATE;
    constexpr int64_t frames = 2000;
    for (int64_t n = 0; n < frames; ++n) frame_draw(state);
    EXPECT_EQ(state.angle_a, accumulated(0.02, frames));
    EXPECT_EQ(state.angle_b, accumulated(-0.02, frames));
    EXPECT_GT(state.angle_a, 2 * std::numbers::pi);
    EXPECT_LT(state.angle_b, -2 * std::numbers::pi);
    EXPECT_EQ(state.viewer_distance, 4);
    EXPECT_EQ(state.half_extent, 1);
}

TEST_F(FrameLoopTest, OddStatesDrawWithoutLeavingThePages) {
    // Run under AddressSanitizer this shows that no state makes drawing write outside the pages.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const FrameState states[] = {
        {0.0, 0.0, 1, 1, 0},          {0.3, 0.1, 0, 1, 0},         {0.0, 0.0, -4, 1, 0},
        {0.0, 0.0, INT_MIN, 1, 0},    {0.0, 0.0, INT_MAX, 1, 0},   {0.5, 0.5, 4, 0, 0},
        {0.5, 0.5, 4, -1, 0},         {0.5, 0.5, 4, INT_MAX, 0},   {0.5, 0.5, 4, INT_MIN, 0},
        {nan, 0.0, 4, 1, 0},          {inf, -inf, 4, 1, 0},        {1e300, -1e300, 4, 1, 0},
        {0.0, 0.0, 1, 1000000, 7},    {0.0, 0.0, 4, 1, -3},
    };
    for (const FrameState& odd : states) {
        FrameState state = odd;
        frame_draw(state);
        // Any phase other than 0 draws on page 1 and then becomes 0.
        EXPECT_EQ(current_context->work_page, odd.page_phase == 0 ? 0 : 1);
        EXPECT_EQ(state.page_phase, odd.page_phase == 0 ? 1 : 0);
    }
}

// Runs the loop while another thread, after `frames_before_key` frames' worth of locks, pushes
// `key` under the lock. Returns the loop's frame count; `pushed` tells whether the key went in.
int64_t run_loop_with_key(FrameState& state, KeyCode key, int64_t frames_before_key, bool& pushed) {
    std::atomic<bool> returned{false};
    std::atomic<bool> key_in{false};
    const int64_t base = locked_driver::program_locks.load();
    std::thread window([&] {
        if (locked_driver::wait_for_locks(base, frames_before_key * kLocksPerFrame, returned)) {
            locked_driver::push_locked(key);
            key_in = true;
        }
    });
    const int64_t frames = frame_loop(state);
    returned = true;
    window.join();
    pushed = key_in;
    return frames;
}

TEST_F(FrameLoopTest, LoopEndsOnTheFirstKeyFromTheWindowThread) {
    for (KeyCode key : {KeyCode{'a'}, KEY_WINDOW_CLOSE, KeyCode{0x48FF}, KeyCode{255}}) {
        FrameState state = INITIAL_FRAME_STATE;
        bool pushed = false;
        const int64_t frames = run_loop_with_key(state, key, 3, pushed);
        EXPECT_TRUE(pushed) << key;
        EXPECT_GE(frames, 3) << key;
        EXPECT_EQ(state.page_phase, frames % 2) << key;
        EXPECT_EQ(state.angle_a, accumulated(0.02, frames)) << key;
        EXPECT_EQ(key_hit(), 0) << key << " was not taken by the loop";
    }
}

TEST_F(FrameLoopTest, QueuedZeroDoesNotEndTheLoop) {
    key_push(0);
    FrameState state = INITIAL_FRAME_STATE;
    bool pushed = false;
    const int64_t frames = run_loop_with_key(state, 'x', 3, pushed);
    EXPECT_TRUE(pushed) << "the loop ended before the real key came";
    EXPECT_GE(frames, 3);
    EXPECT_EQ(key_hit(), 0);
}

TEST_F(FrameLoopTest, KeyPendingBeforeTheLoopEndsItAfterTheFirstFrame) {
    key_push('p');
    key_push('q');
    FrameState state = INITIAL_FRAME_STATE;
    EXPECT_EQ(frame_loop(state), 1);
    EXPECT_EQ(state.page_phase, 1);
    // The first frame was drawn but never shown; only one key was taken.
    EXPECT_EQ(current_context->visible_page, current_context->pages[1]);
    EXPECT_EQ(key_poll_text(), "q");
}

// --- the whole program, in a child process ---

// Runs after the screen's own exit handler, which is registered later, at the first open.
void exit_only_if_closed() {
    if (current_context != nullptr || !locked_driver::stopped) std::_Exit(3);
}

void cube_main_ended_by_window_thread() {
    locked_driver::set_env(DRIVER_ENV, nullptr);
    set_driver_list(locked_driver::LIST);
    std::atexit(exit_only_if_closed);
    std::thread([] {
        static const std::atomic<bool> never{false};
        locked_driver::wait_for_locks(0, 5 * kLocksPerFrame, never);
        locked_driver::push_locked(KEY_WINDOW_CLOSE);
    }).detach();
    cube_main();
}

void cube_main_headless_with_key_pending() {
    locked_driver::set_env(DRIVER_ENV, "NuLL");
    key_push('k');
    cube_main();
}

TEST(CubeMainDeathTest, KeyFromTheWindowThreadEndsWithTheScreenClosedAndStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(cube_main_ended_by_window_thread(), ::testing::ExitedWithCode(0), "");
}

TEST(CubeMainDeathTest, RunsOnTheNullBackEndAndEndsOnAPendingKey) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(cube_main_headless_with_key_pending(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
