// Runs sorted by row and start, then merged where they touch or overlap.
#include "screen/span_set.h"

#include <algorithm>
#include <cstdlib>

namespace pscreen {

SpanSet::~SpanSet() { std::free(runs_); }

bool SpanSet::add(int64_t y, int64_t x0, int64_t x1) {
    if (failed_) return false;
    if (count_ == capacity_) {
        const size_t more = capacity_ ? capacity_ * 2 : 64;
        auto* grown = static_cast<Run*>(std::realloc(runs_, more * sizeof(Run)));
        if (!grown) {
            failed_ = true;
            return false;
        }
        runs_ = grown;
        capacity_ = more;
    }
    runs_[count_++] = Run{y, x0, x1};
    return true;
}

void SpanSet::paint(ViewSpans& spans) {
    if (failed_ || count_ == 0) return;
    std::sort(runs_, runs_ + count_, [](const Run& a, const Run& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    Run open = runs_[0];
    for (size_t i = 1; i < count_; ++i) {
        const Run& r = runs_[i];
        if (r.y == open.y && r.x0 <= open.x1 + 1) {
            open.x1 = std::max(open.x1, r.x1);
            continue;
        }
        spans.run(open.y, open.x0, open.x1);
        open = r;
    }
    spans.run(open.y, open.x0, open.x1);
}

}  // namespace pscreen
