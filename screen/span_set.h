// A set of pixels gathered as horizontal runs in any order and painted once each: shapes made of
// parts that meet (a polygon's edges and inside, a thick line's pieces) write every pixel one time,
// so the XOR write mode shows them whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/view_spans.h"

namespace pscreen {

class SpanSet {
public:
    SpanSet() = default;
    SpanSet(const SpanSet&) = delete;
    SpanSet& operator=(const SpanSet&) = delete;
    ~SpanSet();

    // Adds pixels x0..x1 of row y (x0 <= x1); false once memory ran out (the set is then spoilt).
    bool add(int64_t y, int64_t x0, int64_t x1);
    // Paints the union through spans, each pixel once, row by row.
    void paint(ViewSpans& spans);
    // Hands each run of the union (overlapping and touching runs of a row made one) to run, in
    // row order; false as soon as run returns false.
    template <typename Run>
    bool each_run(Run run) {
        if (failed_ || count_ == 0) return true;
        sort();
        Item open = runs_[0];
        for (size_t i = 1; i < count_; ++i) {
            const Item& r = runs_[i];
            if (r.y == open.y && r.x0 <= open.x1 + 1) {
                open.x1 = open.x1 > r.x1 ? open.x1 : r.x1;
                continue;
            }
            if (!run(open.y, open.x0, open.x1)) return false;
            open = r;
        }
        return run(open.y, open.x0, open.x1);
    }
    bool failed() const { return failed_; }

private:
    struct Item {
        int64_t y, x0, x1;
    };
    void sort();
    Item* runs_ = nullptr;
    size_t count_ = 0, capacity_ = 0;
    bool failed_ = false;
};

}  // namespace pscreen
