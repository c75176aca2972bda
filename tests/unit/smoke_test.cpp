/*
 * Opens mode 18 without a window, checks its width and closes it again.
 */
#include <gtest/gtest.h>

#include "screen/screen.h"

using namespace pscreen;

TEST(Smoke, OpensHeadless) {
    ASSERT_EQ(screen_open(18, 8, 2, SCREEN_NO_WINDOW, 0), 0);
    EXPECT_EQ(current_context->width, 640);
    screen_close();
    EXPECT_EQ(current_context, nullptr);
}
