// The demonstration's work presented the way an SDL2 program would do it at its cheapest, for the
// whole-program comparison (scripts/compare-sdl2.sh): the same frames, drawn by the same frame code
// on a headless screen, shown through an INDEX8 surface over each page with the screen's palette,
// SDL_BlitSurface to the window surface and SDL_UpdateWindowSurface (SDL's X11 framebuffer with
// MIT-SHM, acceleration off), the same 12 ms pause, ended by a key or the close box.
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdio>

#include "app/frame_loop.h"
#include "screen/screen.h"

using namespace pscreen;

namespace {

// An INDEX8 surface over one page of the screen, coloured by palette.
SDL_Surface* page_surface(uint8_t* page, SDL_Palette* palette) {
    const GraphicsContext& ctx = *current_context;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(page, ctx.width, ctx.height, 8, ctx.pitch, SDL_PIXELFORMAT_INDEX8);
    if (s && (SDL_SetSurfacePalette(s, palette) != 0 || SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE) != 0)) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool key_or_close() {
    SDL_Event e;
    bool end = false;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_KEYDOWN || e.type == SDL_QUIT) end = true;
    return end;
}

}  // namespace

int main(int, char**) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || screen_open(CUBE_SCREEN_MODE, CUBE_DEPTH, CUBE_PAGES, SCREEN_NO_WINDOW, 0) != 0) {
        std::fprintf(stderr, "cannot start: %s\n", SDL_GetError());
        return 1;
    }
    const GraphicsContext& ctx = *current_context;
    SDL_Window* window = SDL_CreateWindow("sdl2_cube", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ctx.width,
                                          ctx.height, 0);
    SDL_Palette* palette = SDL_AllocPalette(256);
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = ctx.palette[i];
        colours[i] = SDL_Color{static_cast<Uint8>(c), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c >> 16), 255};
    }
    SDL_Surface* pages[2] = {nullptr, nullptr};
    if (window && palette && SDL_SetPaletteColors(palette, colours, 0, 256) == 0) {
        pages[0] = page_surface(ctx.pages[0], palette);
        pages[1] = page_surface(ctx.pages[1], palette);
    }
    if (!pages[0] || !pages[1] || !SDL_GetWindowSurface(window)) {
        std::fprintf(stderr, "cannot make the surfaces: %s\n", SDL_GetError());
        return 1;
    }

    FrameState state = INITIAL_FRAME_STATE;
    for (;;) {
        frame_draw(state);
        SDL_Surface* shown = pages[ctx.visible_page == ctx.pages[0] ? 0 : 1];
        // The window surface is looked up every frame, as SDL requires after any resize.
        SDL_BlitSurface(shown, nullptr, SDL_GetWindowSurface(window), nullptr);
        SDL_UpdateWindowSurface(window);
        SDL_Delay(FRAME_PAUSE_MS);
        if (key_or_close()) break;
    }

    SDL_FreeSurface(pages[0]);
    SDL_FreeSurface(pages[1]);
    SDL_FreePalette(palette);
    SDL_DestroyWindow(window);
    SDL_Quit();
    screen_close();
    return 0;
}
