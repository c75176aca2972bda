// The present step of the SDL back end; see sdl_present.h.
#include "present/sdl/sdl_present.h"

#include "present/damage.h"
#include "present/sdl/sdl_window.h"
#include "present/sdl/window_data_sdl.h"
#include "present/window_system.h"
#include "screen/graphics_context.h"
#include "screen/presentation.h"

namespace pscreen {

// Converts the marked changes into the window surface, directly or through a page-sized buffer
// that is then scaled, and sends the changed rectangles to the window. OpenGL screens and clean
// contexts leave at once.
void sdl_present_step() {
    const GraphicsContext* ctx = current_context;
    if (!sdl.window || sdl.opengl || !ctx || !ctx->dirty) return;
    // Has to precede the check for marked lines, because fitting a new surface marks every line.
    if (!sdl.surface && !sdl_fit_surface()) return;
    if (marked_display_span().first < 0) return;
    SDL_Surface* s = sdl.surface;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    const bool scaled = !sdl.page_pixels.empty();
    // First byte of the picture inside the surface, past the black border above and to the left.
    uint8_t* picture = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(sdl.placed.y) * s->pitch +
                       static_cast<size_t>(sdl.placed.x) * sdl.display_bytes;
    uint8_t* target = scaled ? sdl.page_pixels.data() : picture;
    const int32_t pitch = scaled ? sdl.page_pitch : s->pitch;
    const Damage damage = present_changes(window_state.converter, sdl.display_bytes, target, pitch);
    SDL_Rect rects[DAMAGE_MAX_RECTS];
    int count = 0;
    for (int32_t i = 0; i < damage.count; ++i) {
        const DisplayRect& d = damage.rects[i];
        // Page coordinates at first; after scaling they are relative to the placed picture, hence
        // the offset added below.
        PixelRect r{d.left, d.top, d.right - d.left, d.bottom - d.top};
        if (scaled) r = scaler_run(sdl.scaler, target, pitch, picture, s->pitch, r);
        if (r.width > 0 && r.height > 0)
            rects[count++] = SDL_Rect{sdl.placed.x + r.x, sdl.placed.y + r.y, r.width, r.height};
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (count > 0 && SDL_UpdateWindowSurfaceRects(sdl.window, rects, count) != 0) {
        // The surface went with a resize that has not been reported yet: take it anew.
        sdl.surface = nullptr;
        damage_repaint_all();
    }
}

}  // namespace pscreen
