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
        // Kept apart from runs_ because a failed realloc leaves the old block allocated, and the
        // destructor must still free it.
        auto* grown = static_cast<Item*>(std::realloc(runs_, more * sizeof(Item)));
        if (!grown) {
            failed_ = true;
            return false;
        }
        runs_ = grown;
        capacity_ = more;
    }
    runs_[count_++] = Item{y, x0, x1};
    return true;
}

// each_run never lowers the open run's start: unsorted, 5..9 then 0..6 would merge to 5..9 and
// lose 0..4.
void SpanSet::sort() {
    std::sort(runs_, runs_ + count_, [](const Item& a, const Item& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
}

void SpanSet::paint(ViewSpans& spans) {
    each_run([&spans](int64_t y, int64_t x0, int64_t x1) {
        spans.run(y, x0, x1);
        // True keeps the walk going; a failed set never gets here.
        return true;
    });
}

}  // namespace pscreen
