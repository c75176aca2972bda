// The line comparison at every level this processor has, against the byte-by-byte answer: lines
// of many lengths (shorter than a step, whole steps, steps and a part) with differences placed
// at the ends, inside a step, across step borders and nowhere.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "present/line_compare.h"

using namespace pscreen;

namespace {

ByteSpan reference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t first = 0, end = a.size();
    while (first < end && a[first] == b[first]) ++first;
    if (first == end) return {a.size(), a.size()};
    while (a[end - 1] == b[end - 1]) --end;
    return {first, end};
}

TEST(LineCompareTest, EveryLevelFindsTheDifferingPartOfLinesOfEveryShape) {
    ASSERT_TRUE(compare_level_available(CompareLevel::bytes));
    std::mt19937 rng(64);
    for (size_t n : {0, 1, 15, 16, 63, 64, 65, 127, 128, 129, 200, 640, 1600}) {
        std::vector<size_t> places = {0, n / 2, n - 1, 63, 64, 127, 128};  // ends and step borders
        for (int i = 0; i < 6; ++i) places.push_back(n ? rng() % n : 0);
        std::vector<std::vector<size_t>> changes = {{}};
        for (size_t p : places)
            if (p < n) {
                changes.push_back({p});
                changes.push_back({p, n - 1 - p});
            }
        for (const std::vector<size_t>& change : changes) {
            std::vector<uint8_t> a(n), b;
            for (uint8_t& v : a) v = static_cast<uint8_t>(rng() % 3);
            b = a;
            for (size_t p : change) b[p] ^= static_cast<uint8_t>(1 + rng() % 255);
            const ByteSpan want = reference(a, b);
            for (int level = 0; level < COMPARE_LEVEL_COUNT; ++level) {
                const auto l = static_cast<CompareLevel>(level);
                if (!compare_level_available(l)) continue;
                const ByteSpan got = differing_span_at(l, a.data(), b.data(), n);
                ASSERT_TRUE(got.first == want.first && got.end == want.end)
                    << "level " << level << " length " << n << " change at " << (change.empty() ? -1 : int(change[0]))
                    << ": " << got.first << ".." << got.end << " against " << want.first << ".." << want.end;
            }
            const ByteSpan best = differing_span(a.data(), b.data(), n);
            ASSERT_TRUE(best.first == want.first && best.end == want.end) << "length " << n;
        }
    }
}

}  // namespace
