// The hold of a frame that waited for this refresh: given to the program's next frame only when
// that one is due early enough in the refresh to be put in it, and never past its due time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "present/frame_hold.h"
#include "screen/frame_stats.h"

using namespace pscreen;

namespace {

// All times here are nanoseconds; US and MS convert the readable figures, so 16716 * US is a
// period of 16.716 ms.
constexpr int64_t MS = 1000000;
constexpr int64_t US = 1000;
constexpr int64_t PERIOD = 16716 * US;  // a display a little slower than 60 Hz
// Starting at 100 ms rather than 0 leaves room for frames completed before the refresh without
// negative times.
const RefreshSpan REFRESH{100 * MS, 100 * MS + PERIOD, true};

TEST(FrameHold, AWaitingFrameIsKeptOnlyForANextFrameDueInTime) {
    struct Case {
        const char* what;
        int64_t now, completed, interval, expected;
    };
    // A frame is due at completed + interval. The second case gives 100 ms - 10.286 ms + 14.286 ms
    // = 104 ms, and the hold lasts HOLD_SLACK_NS beyond that. The third is also due at 104 ms yet
    // expects 0, because its interval of 12.5 ms is far below the 16.716 ms period.
    const Case cases[] = {
        {"the program runs a little faster: its next frame is due 0.6 ms in", 100 * MS, 100 * MS - 16050 * US,
         16667 * US, 100 * MS + 617 * US + HOLD_SLACK_NS},
        {"at 70 frames a second the next is due 4 ms in", 100 * MS + 100 * US, 100 * MS - 10286 * US, 14286 * US,
         100 * MS + 4 * MS + HOLD_SLACK_NS},
        {"at 80 frames a second, far faster than the display, nothing is held", 100 * MS + 100 * US,
         100 * MS - 8500 * US, 12500 * US, 0},
        {"finished in this refresh: it did not wait", 100 * MS + 3 * MS, 100 * MS + MS, 12500 * US, 0},
        {"the next frame is due too late in the refresh to be put", 100 * MS, 100 * MS - MS, 16 * MS, 0},
        {"its due time has passed: the waiting frame goes", 100 * MS + 2 * MS, 100 * MS - 16 * MS, 16667 * US, 0},
        {"the program's pace is unknown", 100 * MS, 100 * MS - MS, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame_hold_until(REFRESH, c.now, c.completed, c.interval), c.expected) << c.what;
}

TEST(FrameHold, ThePaceFollowsTheProgramsFramesAndItsWaits) {
    // The counts outlive a single call and are shared between threads, so the test clears them at
    // both ends.
    frame_counts_reset();
    EXPECT_EQ(frame_pace().completed_us, 0u);
    frame_completed();
    EXPECT_EQ(frame_pace().interval_us, 0) << "one frame gives no pace";
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        frame_completed();
    }
    // sleep_for never returns early, so 3000 is a firm lower bound; a loaded machine can only make
    // the gaps longer.
    EXPECT_GE(frame_pace().interval_us, 3000) << "frames at least 3 ms apart";
    EXPECT_FALSE(frame_pace().awaited) << "nobody waits for the frame";

    std::thread waiter([] { frame_wait_shown(60000000); });
    // The new thread may start late, so its wait is polled for; the deadline turns a wait that
    // never registers into a failed check.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!frame_pace().awaited && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // This must not be an ASSERT: returning here would destroy a thread that is still joinable,
    // which ends the process.
    EXPECT_TRUE(frame_pace().awaited) << "the program waits for its frame to be shown";
    frame_taken();
    frame_shown();
    waiter.join();
    EXPECT_FALSE(frame_pace().awaited);
    frame_counts_reset();
}

}  // namespace
