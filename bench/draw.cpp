// The drawing calls against the plain operations they compete with: a filled ellipse and pies of
// it, a flood fill of a whole 1280 x 1024 page, a 32 x 32 block put in each mode, and a page copy against
// memcpy; beside them the same work in SDL2 where it has a call for it (SDL_BlitSurface of 8-bit
// surfaces, with a colour key for the transparent put). SDL2 has no ellipse, no flood fill and no
// XOR/OR/AND/NOT blits.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "pscreen/draw.h"
#include "screen/screen.h"

#ifdef HAVE_SDL2
#include <SDL2/SDL.h>
#endif

using namespace pscreen;

namespace {

// A headless screen of the mode with two pages; page 1 is worked on while page 0 is shown.
void open_hidden(int32_t mode) {
    if (screen_open(mode, 8, 2, SCREEN_NO_WINDOW, 0) != 0) std::abort();
    screen_set_pages(1, 0);
}

void BM_filled_ellipse(benchmark::State& state) {
    open_hidden(18);
    const float r = static_cast<float>(state.range(0));
    for (auto _ : state) {
        screen_ellipse(320, 240, r, r * 0.75f, 9, 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    screen_close();
}

// A filled pie of the same ellipse, from 0 degrees over the sweep given: it should cost about the
// share of the filled ellipse that it covers.
void BM_filled_pie(benchmark::State& state) {
    open_hidden(18);
    const float r = static_cast<float>(state.range(0)), sweep = static_cast<float>(state.range(1));
    for (auto _ : state) {
        screen_arc(320, 240, r, r * 0.75f, 0, sweep, 9, PSCREEN_PIE_FILLED);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    screen_close();
}

void BM_flood_fill_page(benchmark::State& state) {
    open_hidden(21);
    uint32_t colour = 1;
    for (auto _ : state) {
        colour ^= 3;  // 1 and 2 in turn: each fill takes the whole page
        screen_flood_fill(640, 512, colour, PSCREEN_FILL_SAME);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1280 * 1024);
    screen_close();
}

void BM_put_block(benchmark::State& state) {
    open_hidden(18);
    const int32_t mode = static_cast<int32_t>(state.range(0));
    for (int32_t i = 0; i < 32; ++i) screen_line(0, 0, static_cast<float>(i), 31, static_cast<float>(i), static_cast<uint32_t>(i * 7), 0, 0xFFFF, 0);
    std::vector<uint8_t> block(static_cast<size_t>(screen_block_size(32, 32)));
    screen_get_block(0, 0, 31, 31, block.data(), static_cast<int32_t>(block.size()));
    for (auto _ : state) {
        screen_put_block(300, 200, block.data(), mode);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    screen_close();
}

void BM_copy_page(benchmark::State& state) {
    open_hidden(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        screen_copy_page(0, 1);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * current_context->pitch * current_context->height);
    screen_close();
}

void BM_memcpy_page(benchmark::State& state) {
    const size_t bytes = state.range(0) == 21 ? 1280 * 1024 : 640 * 480;
    std::vector<uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

#ifdef HAVE_SDL2
SDL_Surface* surface8(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
    if (!s) std::abort();
    return s;
}

// SDL_BlitSurface of a 32 x 32 8-bit surface onto a 640 x 480 one; range 1 sets a colour key.
void BM_sdl2_blit_block(benchmark::State& state) {
    SDL_Surface* page = surface8(640, 480);
    SDL_Surface* block = surface8(32, 32);
    for (int y = 0; y < 32; ++y) std::memset(static_cast<uint8_t*>(block->pixels) + y * block->pitch, y * 7, 32);
    if (state.range(0) == 1) SDL_SetColorKey(block, SDL_TRUE, 0);
    for (auto _ : state) {
        SDL_Rect at{300, 200, 32, 32};
        SDL_BlitSurface(block, nullptr, page, &at);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    SDL_FreeSurface(block);
    SDL_FreeSurface(page);
}

void BM_sdl2_blit_page(benchmark::State& state) {
    const int w = state.range(0) == 21 ? 1280 : 640, h = state.range(0) == 21 ? 1024 : 480;
    SDL_Surface* from = surface8(w, h);
    SDL_Surface* to = surface8(w, h);
    for (auto _ : state) {
        SDL_BlitSurface(from, nullptr, to, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h);
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
}

// SDL_FillRect of the box around the ellipse: the nearest filled shape SDL2 draws.
void BM_sdl2_fill_rect(benchmark::State& state) {
    SDL_Surface* page = surface8(640, 480);
    const int r = static_cast<int>(state.range(0));
    for (auto _ : state) {
        SDL_Rect box{320 - r, 240 - r * 3 / 4, 2 * r + 1, 2 * (r * 3 / 4) + 1};
        SDL_FillRect(page, &box, 9);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    SDL_FreeSurface(page);
}
BENCHMARK(BM_sdl2_blit_block)->Arg(0)->Arg(1);
BENCHMARK(BM_sdl2_blit_page)->Arg(18)->Arg(21);
BENCHMARK(BM_sdl2_fill_rect)->Arg(50)->Arg(200);
#endif

BENCHMARK(BM_filled_ellipse)->Arg(50)->Arg(200);
BENCHMARK(BM_filled_pie)->ArgsProduct({{50, 200}, {10, 90, 180, 300}});
BENCHMARK(BM_flood_fill_page);
BENCHMARK(BM_put_block)->DenseRange(PSCREEN_PUT_COPY, PSCREEN_PUT_TRANSPARENT);
BENCHMARK(BM_copy_page)->Arg(18)->Arg(21);
BENCHMARK(BM_memcpy_page)->Arg(18)->Arg(21);

}  // namespace

BENCHMARK_MAIN();
