// The second step of drawing against what it competes with: a filled polygon and a patterned box
// across a whole 1280 x 1024 page against the solid box (a memset per row) and SDL_FillRect; text
// drawn anywhere per glyph against the cell-grid text; an image put against the same block put and
// scaled puts against SDL_BlitScaled; thick lines against thin ones. SDL2 has no polygon, no
// pattern fill, no text and no thick line.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "pscreen/draw.h"
#include "pscreen/image.h"
#include "pscreen/text.h"
#include "screen/screen.h"

#ifdef HAVE_SDL2
#include <SDL2/SDL.h>
#endif

namespace {

constexpr uint8_t CHECKS[8] = {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1};

// A headless screen with two pages; page 1 is worked on while page 0 is shown.
void open_hidden(int32_t mode, int32_t depth = 8) {
    if (screen_open(mode, depth, 2, PSCREEN_NO_WINDOW, 0) != 0) std::abort();
    screen_set_pages(1, 0);
}

void page_bytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * screen_width() * screen_height() *
                            (screen_depth() + 7) / 8);
}

// range(0): the depth (8 or 32).
void BM_solid_box_page(benchmark::State& state) {
    open_hidden(21, static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        screen_line(0, 0, 0, 1279, 1023, 9, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, 0);
        benchmark::ClobberMemory();
    }
    page_bytes(state);
    screen_close();
}

// range(0): the depth; range(1): 1 for a transparent background.
void BM_pattern_box_page(benchmark::State& state) {
    open_hidden(21, static_cast<int32_t>(state.range(0)));
    screen_set_fill_pattern(CHECKS, 9, state.range(1) ? PSCREEN_TRANSPARENT : 1);
    for (auto _ : state) {
        screen_line(0, 0, 0, 1279, 1023, 9, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, 0);
        benchmark::ClobberMemory();
    }
    page_bytes(state);
    screen_close();
}

// A quadrilateral over the whole page (range 0) or a five-pointed star across it (range 1).
void BM_polygon_fill_page(benchmark::State& state) {
    open_hidden(21);
    const float quad[] = {0, 0, 1279, 0, 1279, 1023, 0, 1023};
    const float star[] = {640, 0, 1016, 1023, 0, 390, 1279, 390, 264, 1023};
    const bool is_star = state.range(0) == 1;
    for (auto _ : state) {
        screen_polygon(is_star ? star : quad, is_star ? 5 : 4, 9, 1);
        benchmark::ClobberMemory();
    }
    page_bytes(state);
    screen_close();
}

// screen_draw_text of an 80-character line in the 8 x 16 font, opaque (range 0) or transparent.
void BM_text_anywhere(benchmark::State& state) {
    open_hidden(18);
    const std::string line(80, 'W');
    const uint32_t background = state.range(0) ? PSCREEN_TRANSPARENT : 1;
    for (auto _ : state) {
        screen_draw_text(0, 100, line.c_str(), 15, background, PSCREEN_TEXT_8X16);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 80);
    screen_close();
}

// The same line through the cell grid (screen_print at the cursor).
void BM_cell_text(benchmark::State& state) {
    open_hidden(18);
    const std::string line(80, 'W');
    for (auto _ : state) {
        screen_locate(7, 1);
        screen_print(line.data(), 79);  // the 80th would start a new line
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 79);
    screen_close();
}

// range(0): the side of the square block; range(1): 0 a block of the caller's, 1 an image.
void BM_put_image_or_block(benchmark::State& state) {
    open_hidden(18);
    const int32_t side = static_cast<int32_t>(state.range(0));
    std::vector<uint8_t> block(static_cast<size_t>(screen_block_size(side, side)));
    screen_get_block(0, 0, static_cast<float>(side - 1), static_cast<float>(side - 1), block.data(),
                     static_cast<int32_t>(block.size()));
    const uintptr_t image = screen_image_create(side, side);
    const void* source = state.range(1) ? reinterpret_cast<const void*>(image) : block.data();
    for (auto _ : state) {
        screen_put_block(100, 50, source, PSCREEN_PUT_COPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * side * side);
    screen_image_free(image);
    screen_close();
}

// A 64 x 64 image put scaled by range(0) / 4 both ways (negative: mirrored), in copy mode, at
// depth range(1).
void BM_put_scaled(benchmark::State& state) {
    open_hidden(18, static_cast<int32_t>(state.range(1)));
    const uintptr_t image = screen_image_create(64, 64);
    const float scale = static_cast<float>(state.range(0)) / 4.0f;
    for (auto _ : state) {
        screen_put_block_scaled(10, 10, reinterpret_cast<const void*>(image), scale, scale, PSCREEN_PUT_COPY);
        benchmark::ClobberMemory();
    }
    const int64_t side = static_cast<int64_t>(64 * (scale < 0 ? -scale : scale) + 0.5f);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * side * side);
    screen_image_free(image);
    screen_close();
}

// A 600-pixel diagonal of width range(0).
void BM_thick_line(benchmark::State& state) {
    open_hidden(18);
    screen_set_line_width(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        screen_line(0, 20, 20, 620, 420, 9, PSCREEN_LINE, PSCREEN_STYLE_SOLID, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    screen_close();
}

#ifdef HAVE_SDL2
SDL_Surface* surface8(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
    if (!s) std::abort();
    return s;
}

void BM_sdl2_fill_page(benchmark::State& state) {
    SDL_Surface* page = surface8(1280, 1024);
    for (auto _ : state) {
        SDL_FillRect(page, nullptr, 9);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1280 * 1024);
    SDL_FreeSurface(page);
}

// SDL_BlitScaled of a 64 x 64 32-bit surface by range(0) / 4 (SDL scales no 8-bit surface and
// cannot mirror).
void BM_sdl2_blit_scaled(benchmark::State& state) {
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_XRGB8888);
    if (!page || !image) std::abort();
    const int side = static_cast<int>(64 * state.range(0) / 4);
    for (auto _ : state) {
        SDL_Rect at{10, 10, side, side};
        if (SDL_BlitScaled(image, nullptr, page, &at) != 0) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * side * side);
    SDL_FreeSurface(image);
    SDL_FreeSurface(page);
}
BENCHMARK(BM_sdl2_fill_page);
BENCHMARK(BM_sdl2_blit_scaled)->Arg(2)->Arg(4)->Arg(8)->Arg(10);
#endif

BENCHMARK(BM_solid_box_page)->Arg(8)->Arg(32);
BENCHMARK(BM_pattern_box_page)->ArgsProduct({{8, 32}, {0, 1}});
BENCHMARK(BM_polygon_fill_page)->Arg(0)->Arg(1);
BENCHMARK(BM_text_anywhere)->Arg(0)->Arg(1);
BENCHMARK(BM_cell_text);
BENCHMARK(BM_put_image_or_block)->ArgsProduct({{32, 256}, {0, 1}});
BENCHMARK(BM_put_scaled)->ArgsProduct({{2, 4, 8, 10, -4}, {8, 32}});
BENCHMARK(BM_thick_line)->Arg(1)->Arg(2)->Arg(5)->Arg(20);

}  // namespace

BENCHMARK_MAIN();
