// The window buffers' bookkeeping: whichever buffer is handed over next, and however long it was
// held by the window system, writing the lines it is told to leaves it holding the whole current
// picture, line for line.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "present/buffer_lines.h"

namespace {

using namespace pscreen;

TEST(BufferLines, SpansUniteAndNewBuffersLackEverything) {
    EXPECT_EQ(unite_lines({-1, -1}, {3, 5}).first, 3);
    EXPECT_EQ(unite_lines({3, 5}, {-1, -1}).last, 5);
    const LineSpan both = unite_lines({10, 12}, {2, 4});
    EXPECT_EQ(both.first, 2);
    EXPECT_EQ(both.last, 12);
    std::array<BufferLines, 3> buffers{};
    buffers_lack_all(buffers, 480);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(free_buffer_index(buffers), i);
        const LineSpan write = hand_over(buffers, i);
        EXPECT_EQ(write.first, 0);
        EXPECT_EQ(write.last, 479);
    }
    EXPECT_EQ(free_buffer_index(buffers), -1) << "all three are held";
    buffers[1].busy = false;
    EXPECT_EQ(free_buffer_index(buffers), 1);
    EXPECT_EQ(hand_over(buffers, 1).first, -1) << "nothing changed since it was written";
}

// A model of the window: the picture's lines carry the number of the frame that last changed
// them, each buffer the numbers it was written with. The window system holds up to all but one of
// the buffers for a random while, as compositors do.
TEST(BufferLines, EveryBufferHandedOverHoldsTheWholeCurrentPicture) {
    constexpr int32_t LINES = 64;
    for (const int count : {2, 3, 4}) {
        SCOPED_TRACE(count);
        std::mt19937 rng(static_cast<uint32_t>(count));
        std::vector<BufferLines> buffers(static_cast<size_t>(count));
        std::vector<std::vector<int>> held(static_cast<size_t>(count), std::vector<int>(LINES, -1));
        std::vector<int> picture(LINES, 0);  // frame 0: the first picture, in every line
        buffers_lack_all(buffers, LINES);
        int handed = 0;
        for (int frame = 1; frame <= 5000; ++frame) {
            // The program changes a few lines (sometimes none); the buffers all lack them.
            if (rng() % 4 != 0) {
                const int32_t a = static_cast<int32_t>(rng() % LINES), b = static_cast<int32_t>(rng() % LINES);
                const LineSpan changed{std::min(a, b), std::max(a, b)};
                for (int32_t y = changed.first; y <= changed.last; ++y) picture[static_cast<size_t>(y)] = frame;
                buffers_lack(buffers, changed);
            }
            // The window system releases some of what it holds.
            for (BufferLines& b : buffers)
                if (b.busy && rng() % 3 == 0) b.busy = false;
            const int i = free_buffer_index(buffers);
            if (i < 0) continue;
            const LineSpan write = hand_over(buffers, i);
            for (int32_t y = write.first; write.first >= 0 && y <= write.last; ++y)
                held[static_cast<size_t>(i)][static_cast<size_t>(y)] = picture[static_cast<size_t>(y)];
            ASSERT_EQ(held[static_cast<size_t>(i)], picture) << "buffer " << i << " at frame " << frame;
            ++handed;
        }
        EXPECT_GT(handed, 1000);
    }
}

}  // namespace
