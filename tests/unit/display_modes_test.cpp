// The display-mode array every back end's list_modes returns, and the refresh rates of modes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "present/display_modes.h"

using namespace pscreen;

namespace {

TEST(DisplayModes, PackedLargestFirstEachOnceOnlySizesThatFit) {
    struct Size {
        int64_t width, height;
        bool fits;
    };
    std::vector<int32_t> modes;
    for (const Size& s : {Size{640, 480, true}, Size{1024, 768, true}, Size{640, 480, true}, Size{0, 480, false},
                          Size{640, -1, false}, Size{32768, 10, false}, Size{32767, 65535, true},
                          Size{10, 65536, false}, Size{800, 600, true}}) {
        int32_t mode = -1;
        EXPECT_EQ(pack_mode(s.width, s.height, &mode), s.fits) << s.width << "x" << s.height;
        if (s.fits) {
            EXPECT_EQ(mode >> 16, s.width);
            EXPECT_EQ(mode & 0xFFFF, s.height);
            modes.push_back(mode);
        }
    }
    int32_t count = -1;
    int32_t* array = mode_array(modes, &count);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(std::vector<int32_t>(array, array + count),
              (std::vector<int32_t>{32767 << 16 | 65535, 1024 << 16 | 768, 800 << 16 | 600, 640 << 16 | 480}));
    std::free(array);
    count = -1;
    EXPECT_EQ(mode_array({}, &count), nullptr);
    EXPECT_EQ(count, 0);
}

// The rate RandR's mode timings and Wayland's millihertz give, rounded to whole Hz.
TEST(DisplayModes, RefreshRatesFromTimingsAndMillihertz) {
    struct Timing {
        uint64_t clock;
        uint32_t h_total, v_total;
        bool interlaced, double_scan;
        int32_t hz;
    };
    const Timing timings[] = {
        {78750000, 1312, 800, false, false, 75},   // 1024x768 at 75.03 Hz
        {148500000, 2200, 1125, false, false, 60}, // 1920x1080 at 60
        {74250000, 2200, 1125, true, false, 60},   // 1920x1080 interlaced: 60 fields a second
        {25175000, 800, 449, false, true, 35},     // double-scanned: each line shown twice
        {148352000, 2200, 1125, false, false, 60}, // 59.94 rounds to 60
        {0, 1312, 800, false, false, 0},           // Xvfb's modes have no clock
        {78750000, 0, 800, false, false, 0},
        {78750000, 1312, 0, false, false, 0},
        {~0ull, 1, 1, true, false, 0},             // nonsense: no rate rather than a huge one
    };
    for (const Timing& t : timings)
        EXPECT_EQ(refresh_from_timing(t.clock, t.h_total, t.v_total, t.interlaced, t.double_scan), t.hz) << t.clock;
    const std::pair<int32_t, int32_t> millihertz[] = {{60000, 60}, {59940, 60}, {74973, 75}, {143856, 144},
                                                      {0, 0},      {-1, 0},     {2000000000, 0}};
    for (const auto& [mhz, hz] : millihertz) EXPECT_EQ(refresh_from_millihertz(mhz), hz) << mhz;
}

}  // namespace
