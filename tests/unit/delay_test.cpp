// The refresh times that retrace waits sleep until: on the clock's multiples of 1/rate s.
#include <gtest/gtest.h>

#include <cstdint>

#include "screen/delay.h"

using namespace pscreen;

namespace {

constexpr int64_t SECOND = 1000000000;

TEST(RefreshTimes, FallOnTheRatesGridAfterNow) {
    struct Case {
        int64_t now;
        int32_t rate;
        int64_t next;
    };
    const Case cases[] = {
        {0, 60, 16666667},
        {16666666, 60, 16666667},
        {16666667, 60, 33333334},
        {SECOND - 1, 60, SECOND},
        {5 * SECOND, 75, 5 * SECOND + 13333334},
        {7 * SECOND + 999999999, 1, 8 * SECOND},
        {0, 0, 16666667},      // no rate: 60 Hz
        {0, -5, 16666667},
        {0, 100000, 16666667},  // beyond any display: 60 Hz
        {-3, 60, 16666667},
        {1000000 * SECOND, 60, 1000000 * SECOND + 16666667},  // days of uptime
    };
    for (const Case& c : cases) EXPECT_EQ(next_refresh_ns(c.now, c.rate), c.next) << c.now << " at " << c.rate;
}

// However late each wait wakes, a second holds exactly rate refreshes.
TEST(RefreshTimes, WaitsOneAfterAnotherKeepTheRate) {
    for (const int32_t rate : {50, 60, 75, 144}) {
        int64_t t = 3 * SECOND;
        int count = 0;
        while (t < 4 * SECOND) {
            t = next_refresh_ns(t + 1234567 % (SECOND / rate), rate);  // a sleep that overshoots a little
            ++count;
        }
        EXPECT_EQ(count, rate) << rate;
    }
}

}  // namespace
