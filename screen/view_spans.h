// Horizontal runs of one colour written onto the work page, clipped to the view, with the rows
// they touched kept for the dirty marks. The shapes and the fill all write through it.
#pragma once

#include <cstdint>
#include <limits>

#include "screen/graphics_context.h"

namespace pscreen {

class ViewSpans {
public:
    // Writes in a colour already masked to the screen's depth on the open screen's work page.
    ViewSpans(GraphicsContext* ctx, uint32_t colour);
    // Writes pixels x0..x1 (x0 <= x1) of page row y, the part inside the view.
    void run(int64_t y, int64_t x0, int64_t x1);
    // Narrows x0..x1 of page row y to the view; false when none of it lies inside.
    bool clip(int64_t y, int64_t& x0, int64_t& x1) const;
    // Widens the rows written by rows first..last, written by other means.
    void touched(int64_t first, int64_t last);
    // Marks the rows written when the work page is the one shown. The caller holds the lock.
    void mark() const;

private:
    GraphicsContext* ctx_;
    uint32_t colour_;
    int64_t left_, right_, top_, bottom_;  // the view, inclusive
    int64_t first_row_ = std::numeric_limits<int64_t>::max();
    int64_t last_row_ = std::numeric_limits<int64_t>::min();
};

}  // namespace pscreen
