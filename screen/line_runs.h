// The pixels screen_line draws for a solid line, as runs of rows instead of writes.
#pragma once

#include <cstdint>

#include "screen/span_set.h"

namespace pscreen {

// Clips the line between pixels (ax, ay) and (bx, by) to the view as screen_line does and adds
// its pixels to set; false only when memory ran out.
bool add_line_runs(const GraphicsContext* ctx, int64_t ax, int64_t ay, int64_t bx, int64_t by, SpanSet& set);

}  // namespace pscreen
