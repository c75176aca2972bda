// A full-change workload (full_change.h) shown the cheapest way an SDL2 program can, for
// scripts/compare-full-change.sh: 8-bit frames drawn into an INDEX8 surface, converted by
// SDL_BlitSurface into a surface of the window's format and size of the page, then stretched onto
// the window surface by SDL_BlitScaled (SDL cannot convert and scale an indexed surface in one
// blit: it answers "Blit combination not supported" and draws nothing); a frame shown at 1 is
// converted straight onto the window surface; the palette workload sets the surface's palette
// every frame. The 32-bit frame is drawn straight into the window surface; then
// SDL_UpdateWindowSurface (SDL's X11 framebuffer with MIT-SHM, acceleration off). A failed blit
// ends the program with status 1, so a comparison never measures a window left black. Paced and
// ended as pscreen_full_change (its times logged the same way, full_change.h); prints
// "completed C seconds T".
// Usage: sdl2_full_change plasma|fire|palette|hd32 FPS
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "full_change.h"

using namespace full_change;

namespace {

bool key_or_close() {
    SDL_Event e;
    bool end = false;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_KEYDOWN || e.type == SDL_QUIT) end = true;
    return end;
}

void set_palette(SDL_Palette* palette, Workload w, int32_t n) {
    uint32_t packed[256];
    SDL_Color colours[256];
    palette_of(w, n, packed);
    for (int i = 0; i < 256; ++i)
        colours[i] = SDL_Color{static_cast<Uint8>(packed[i]), static_cast<Uint8>(packed[i] >> 8),
                               static_cast<Uint8>(packed[i] >> 16), 255};
    SDL_SetPaletteColors(palette, colours, 0, 256);
}

}  // namespace

int main(int argc, char** argv) {
    Workload w = Workload::plasma;
    if (argc != 3 || !workload_named(argv[1], &w)) {
        std::fprintf(stderr, "usage: sdl2_full_change plasma|fire|palette|hd32 FPS\n");
        return 2;
    }
    const int32_t fps = std::atoi(argv[2]);
    const Shape shape = shape_of(w);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("full_change", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          shape.width * shape.scale, shape.height * shape.scale, 0);
    SDL_Surface* page = shape.depth == 8
                            ? SDL_CreateRGBSurfaceWithFormat(0, shape.width, shape.height, 8, SDL_PIXELFORMAT_INDEX8)
                            : nullptr;
    SDL_Surface* target = window ? SDL_GetWindowSurface(window) : nullptr;
    SDL_Surface* converted =
        page && target && shape.scale > 1
            ? SDL_CreateRGBSurfaceWithFormat(0, shape.width, shape.height, 32, target->format->format)
            : nullptr;
    if (!target || (shape.depth == 8 && shape.scale > 1 && !converted)) return 1;
    if (page) {
        set_palette(page->format->palette, w, 0);
        SDL_SetSurfaceBlendMode(page, SDL_BLENDMODE_NONE);
        draw8(w, 0, static_cast<uint8_t*>(page->pixels), page->pitch);
    }
    TimeLog log;
    const Clock::time_point start = Clock::now();
    int32_t n = 0;
    for (; !key_or_close(); ++n) {
        target = SDL_GetWindowSurface(window);
        if (!page) {
            draw32(n, static_cast<uint32_t*>(target->pixels), target->pitch);
            tag32(n, static_cast<uint32_t*>(target->pixels));
        } else {
            if (w == Workload::palette) set_palette(page->format->palette, w, n);
            else {
                draw8(w, n, static_cast<uint8_t*>(page->pixels), page->pitch);
                tag8(n, static_cast<uint8_t*>(page->pixels));
            }
            const bool failed = converted ? SDL_BlitSurface(page, nullptr, converted, nullptr) != 0 ||
                                                SDL_BlitScaled(converted, nullptr, target, nullptr) != 0
                                          : SDL_BlitSurface(page, nullptr, target, nullptr) != 0;
            if (failed) {
                std::fprintf(stderr, "sdl2_full_change: %s\n", SDL_GetError());
                return 1;
            }
        }
        log.completed(n);
        SDL_UpdateWindowSurface(window);
        pace(start, n, fps);
    }
    std::printf("completed %d seconds %.3f\n", n, std::chrono::duration<double>(Clock::now() - start).count());
    if (page) SDL_FreeSurface(page);
    if (converted) SDL_FreeSurface(converted);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
