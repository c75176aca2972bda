// The row writers of every level this processor has, through the scaler, against nearest-neighbour
// written out: many factors, pixel sizes, picture sizes, line patterns, pitches and rectangles,
// including those at the right and bottom edges and one pixel wide. Every byte of the destination
// is compared, so a writer that writes past its rectangle or row fails too.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "present/scale.h"
#include "present/scale_pixels.h"
#include "present/scale_rows.h"

using namespace pscreen;

namespace {

constexpr uint8_t UNTOUCHED = 0xA5;

struct Picture {
    int32_t sw, sh, w, h, bytes;
};

// What the scaler must leave in a destination filled with UNTOUCHED after drawing changed.
std::vector<uint8_t> reference(const Picture& p, const std::vector<uint8_t>& source, int32_t source_pitch,
                               int32_t pitch, PixelRect changed) {
    std::vector<uint8_t> out(static_cast<size_t>(pitch) * p.h, UNTOUCHED);
    for (int32_t r = 0; r < p.h; ++r) {
        const int32_t sy = scaled_source_index(r, p.sh, p.h);
        if (sy < changed.y || sy >= changed.y + changed.height) continue;
        for (int32_t c = 0; c < p.w; ++c) {
            const int32_t sx = scaled_source_index(c, p.sw, p.w);
            if (sx < changed.x || sx >= changed.x + changed.width) continue;
            std::memcpy(&out[static_cast<size_t>(r * pitch + c * p.bytes)],
                        &source[static_cast<size_t>(sy * source_pitch + sx * p.bytes)], static_cast<size_t>(p.bytes));
        }
    }
    return out;
}

// The rectangles each picture is drawn with: all, edges, single pixels and random ones.
std::vector<PixelRect> rectangles(const Picture& p, std::mt19937& random) {
    std::vector<PixelRect> rects = {{0, 0, p.sw, p.sh},
                                    {p.sw - 1, 0, 1, p.sh},
                                    {0, p.sh - 1, p.sw, 1},
                                    {p.sw - 1, p.sh - 1, 1, 1}};
    for (int i = 0; i < 2; ++i) {
        const int32_t x = static_cast<int32_t>(random() % p.sw), y = static_cast<int32_t>(random() % p.sh);
        rects.push_back({x, y, 1 + static_cast<int32_t>(random() % (p.sw - x)),
                         1 + static_cast<int32_t>(random() % (p.sh - y))});
    }
    return rects;
}

std::vector<ScaleLevel> available_levels(const Picture& p) {
    std::vector<ScaleLevel> levels;
    for (int i = 0; i < SCALE_LEVEL_COUNT; ++i) {
        PictureScaler scaler;
        scaler_setup(scaler, p.sw, p.sh, p.w, p.h, p.bytes);
        if (scaler_use_level(scaler, static_cast<ScaleLevel>(i))) levels.push_back(static_cast<ScaleLevel>(i));
    }
    return levels;
}

// aligned: destination rows on 64-byte boundaries, as a shared image has them (the packed writers
// then stream whole vectors); else rows padded by an odd number of bytes.
void expect_like_reference(const Picture& p, bool aligned, std::mt19937& random) {
    // The source without a byte after its last pixel.
    const int32_t source_pitch = p.sw * p.bytes + (p.sh > 1 ? 3 : 0);
    const int32_t pitch = aligned ? (p.w * p.bytes + 63) / 64 * 64 : p.w * p.bytes + 5;
    std::vector<uint8_t> source(static_cast<size_t>(source_pitch) * (p.sh - 1) + p.sw * p.bytes);
    for (uint8_t& b : source) b = static_cast<uint8_t>(random());
    for (const PixelRect rect : rectangles(p, random)) {
        const std::vector<uint8_t> want = reference(p, source, source_pitch, pitch, rect);
        for (const ScaleLevel level : available_levels(p)) {
            SCOPED_TRACE(testing::Message() << p.sw << "x" << p.sh << " -> " << p.w << "x" << p.h << " bytes " << p.bytes << (aligned ? " aligned" : "")
                                            << " rect " << rect.x << "," << rect.y << " " << rect.width << "x"
                                            << rect.height << " level " << scale_level_name(level));
            PictureScaler scaler;
            ASSERT_TRUE(scaler_setup(scaler, p.sw, p.sh, p.w, p.h, p.bytes));
            ASSERT_TRUE(scaler_use_level(scaler, level));
            std::vector<uint8_t> buffer(want.size() + 128, UNTOUCHED);
            const size_t start = aligned ? 64 - reinterpret_cast<uintptr_t>(buffer.data()) % 64 : 64;
            uint8_t* destination = buffer.data() + start;
            const PixelRect written = scaler_run(scaler, source.data(), source_pitch, destination, pitch, rect);
            EXPECT_EQ(written.x, scaled_first_destination(rect.x, p.sw, p.w));
            EXPECT_EQ(written.y, scaled_first_destination(rect.y, p.sh, p.h));
            EXPECT_EQ(written.x + written.width, scaled_first_destination(rect.x + rect.width, p.sw, p.w));
            EXPECT_EQ(written.y + written.height, scaled_first_destination(rect.y + rect.height, p.sh, p.h));
            ASSERT_EQ(std::memcmp(destination, want.data(), want.size()), 0);
            for (size_t i = 0; i < buffer.size(); ++i)
                if (i < start || i >= start + want.size()) {
                    ASSERT_EQ(buffer[i], UNTOUCHED) << "byte " << i;
                }
        }
    }
}

// Whole factors 1 to 18 and beyond, each line once (square pixels) or by the tall-pixel pattern
// (six display lines for every five picture lines, as 320 x 200 shown 4:3), at every pixel size.
TEST(RowWriters, EveryLevelMatchesNearestNeighbour) {
    std::mt19937 random(11);
    std::vector<int32_t> factors;
    for (int32_t f = 1; f <= 18; ++f) factors.push_back(f);
    factors.push_back(31);
    for (const int32_t bytes : {1, 2, 3, 4})
        for (const int32_t factor : factors)
            for (const int32_t sw : {1, 6, 37})
                for (const int32_t sh : {1, 5})
                    for (const bool aligned : {false, true}) {
                        expect_like_reference({sw, sh, sw * factor, sh * factor, bytes}, aligned, random);
                        expect_like_reference({sw, sh, sw * factor, sh * factor * 6 / 5 + 1, bytes}, aligned, random);
                    }
}

// The packed levels this processor has serve every pixel size at every factor a window takes, so
// scaled pictures never fall back to the portable writer there.
TEST(RowWriters, PackedLevelsServeEveryFactorOfAWindow) {
    for (int i = 1; i < SCALE_LEVEL_COUNT; ++i) {
        const auto level = static_cast<ScaleLevel>(i);
        ChosenWriter chosen;
        if (!choose_row_writer(level, 4, 2, chosen)) continue;  // not on this processor
        for (const int32_t bytes : {1, 2, 3, 4})
            for (int32_t factor = 2; factor <= MAX_SCALE_FACTOR; ++factor)
                EXPECT_TRUE(choose_row_writer(level, bytes, factor, chosen))
                    << scale_level_name(level) << " bytes " << bytes << " factor " << factor;
    }
    ChosenWriter chosen;
    EXPECT_FALSE(choose_row_writer(ScaleLevel::portable, 0, 2, chosen));
    EXPECT_FALSE(choose_row_writer(ScaleLevel::portable, 4, 0, chosen));
    EXPECT_FALSE(choose_row_writer(static_cast<ScaleLevel>(SCALE_LEVEL_COUNT), 4, 2, chosen));
}

}  // namespace
