// Palette entries of the open screen changed by the program: under the lock, together with the
// back end's copy and the marks that make every line be shown again.
#include "screen/presentation.h"
#include "screen/screen_internal.h"

namespace pscreen {

void palette_store(int32_t first, int32_t count, const uint32_t* colours) {
    GraphicsContext* ctx = current_context;
    if (!ctx || count <= 0) return;
    PresentationLock lock;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t colour = colours[i] & 0xFFFFFFu;
        ctx->palette[first + i] = colour;
        ctx->driver->set_palette_entry(first + i, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    }
    mark_all_dirty();
}

}  // namespace pscreen
