// The display-mode array every back end's list_modes returns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "present/display_modes.h"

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

}  // namespace
