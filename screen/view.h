// The view: the rectangle of the drawing target that drawing is clipped to and, unless it is
// absolute, whose corner is the origin of points.
#pragma once

#include <cstdint>

#include "screen/graphics_context.h"

namespace pscreen {

// Sets the view to the part of the target between corners (x1, y1) and (x2, y2), both included,
// in any order; false (nothing changed) when that part is empty.
bool set_view(GraphicsContext* ctx, int64_t x1, int64_t y1, int64_t x2, int64_t y2, bool absolute);
// The whole target, relative, no viewport set.
void reset_view(GraphicsContext* ctx);
// Paints the view in colour and, when frame, the ring of pixels just outside it (clipped to the
// target) in border; both colours already resolved. Takes the lock and marks the rows.
void paint_view(GraphicsContext* ctx, bool fill, uint32_t colour, bool frame, uint32_t border);

// The view and its two flags, to keep while another target is drawn on, and to give back.
GraphicsContext::SavedView saved_view(const GraphicsContext* ctx);
void restore_view(GraphicsContext* ctx, const GraphicsContext::SavedView& view);

}  // namespace pscreen
