// Colours as drawing calls take them: PSCREEN_COLOR_CURRENT is the foreground, any other value is
// cut to the depth; in the write mode PSCREEN_PUT_NOT the value drawn is its inverse in the mask.
#pragma once

#include <cstdint>

#include "screen/graphics_context.h"
#include "screen/screen.h"

namespace pscreen {

inline constexpr int32_t WRITE_MODE_NOT = 4;

inline uint32_t resolved_colour(const GraphicsContext* ctx, uint32_t colour) {
    return colour == COLOR_CURRENT ? ctx->fg_color : colour & ctx->color_mask;
}

// The value the draw routines store for a call's colour.
inline uint32_t drawn_colour(const GraphicsContext* ctx, uint32_t colour) {
    const uint32_t v = resolved_colour(ctx, colour);
    return ctx->write_mode == WRITE_MODE_NOT ? ~v & ctx->color_mask : v;
}

}  // namespace pscreen
