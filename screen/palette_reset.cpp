// The palette of a newly opened screen: the mode's colours, handed to the back end.
#include "screen/builtin_data.h"
#include "screen/presentation.h"
#include "screen/screen_internal.h"

namespace pscreen {

// Builds the opening palette from the mode's byte triples, for depths up to 8 only, giving each
// shown colour to the context and the back end under one lock.
void palette_reset() {
    GraphicsContext* ctx = current_context;
    if (!ctx || ctx->depth > 8) return;
    PresentationLock lock;
    const ModePalette* mp = ctx->mode_palette;
    const uint8_t* assoc = color_association(ctx->mode);
    const int32_t shown = 1 << ctx->depth;
    auto packed = [mp](int32_t i) {
        return static_cast<uint32_t>(mp->rgb[i * 3]) | static_cast<uint32_t>(mp->rgb[i * 3 + 1]) << 8 |
               static_cast<uint32_t>(mp->rgb[i * 3 + 2]) << 16;
    };
    for (int32_t i = 0; i < mp->count && i < 256; ++i) {
        ctx->mode_colors[i] = packed(i);
        // At depth 2 shown is 4: later colours are kept in mode_colors only.
        if (i >= shown) continue;
        uint32_t colour = ctx->mode_colors[i];
        if (assoc && i < 16) {
            ctx->color_assoc[i] = assoc[i];
            // With assoc[1] = 5, palette[1] takes triple 5 while mode_colors[1] keeps triple 1; an
            // index at or past count falls back to triple 0.
            colour = packed(assoc[i] < mp->count ? assoc[i] : 0);
        }
        ctx->palette[i] = colour;
        ctx->driver->set_palette_entry(i, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    }
    mark_page_rows_dirty(0, ctx->height - 1);
}

}  // namespace pscreen
