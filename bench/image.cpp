// Saving a 640 x 480 page as PNG: the library's screen_save_image against the same page written
// through libpng with the settings of libpng's own example (default compression level and filter
// choice), on a paletted and on a 32-bit screen, for a demonstration frame and for a busy picture.
// Each run writes to a file in the temporary folder; the file's size is given as a counter.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "pscreen.h"
#include "screen/screen.h"

using namespace pscreen;

namespace {

const std::string PATH = (std::filesystem::temp_directory_path() / "pscreen_bench_page.png").string();

// The picture: 0 a demonstration frame with colour bars (mostly black), 1 a smooth busy plasma.
void draw_picture(int picture, int32_t depth) {
    if (picture == 0) {
        FrameState frame = INITIAL_FRAME_STATE;
        frame_draw(frame);
        frame_draw(frame);
        return;
    }
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            const double v = std::sin(x * 0.031) + std::sin(y * 0.047) + std::sin((x + y) * 0.023);
            const uint32_t i = static_cast<uint32_t>((v + 3.0) * 42.0) & 0xFF;
            screen_set_pixel(x, y, depth == 8 ? i : (i << 16 | (255 - i) << 8 | (i * 3 & 0xFF)));
        }
}

void open_page(const benchmark::State& state) {
    const int32_t depth = static_cast<int32_t>(state.range(0));
    if (screen_open(18, depth, 2, SCREEN_NO_WINDOW, 0) != 0) std::abort();
    screen_set_pages(0, 0);
    draw_picture(static_cast<int>(state.range(1)), depth);
}

void report_size(benchmark::State& state) {
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(PATH));
    state.SetLabel(std::string(state.range(0) == 8 ? "8-bit" : "32-bit") + (state.range(1) == 0 ? " frame" : " plasma"));
    screen_close();
}

void BM_save_png_library(benchmark::State& state) {
    open_page(state);
    for (auto _ : state)
        if (screen_save_image(PATH.c_str()) != 0) state.SkipWithError(pscreen_error_text());
    report_size(state);
}

// libpng's example.c write path: IHDR, PLTE, info, image, end, nothing else chosen.
bool write_like_example(std::FILE* file, const std::vector<png_bytep>& rows, bool paletted, const png_color* palette) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, 640, 480, 8, paletted ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (paletted) png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

void BM_save_png_libpng_example(benchmark::State& state) {
    open_page(state);
    const GraphicsContext* ctx = current_context;
    const bool paletted = ctx->depth == 8;
    png_color palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = png_color{static_cast<png_byte>(ctx->palette[i]), static_cast<png_byte>(ctx->palette[i] >> 8),
                               static_cast<png_byte>(ctx->palette[i] >> 16)};
    // The example writes rows as they are: a 32-bit page is first turned into RGB rows, as any
    // program writing RGB must.
    std::vector<uint8_t> rgb(paletted ? 0 : 640 * 480 * 3);
    std::vector<png_bytep> rows(480);
    for (auto _ : state) {
        for (size_t y = 0; y < 480; ++y) {
            uint8_t* line = ctx->visible_page + y * static_cast<size_t>(ctx->pitch);
            if (paletted) {
                rows[y] = line;
                continue;
            }
            rows[y] = rgb.data() + y * 640 * 3;
            for (size_t x = 0; x < 640; ++x)
                for (size_t c = 0; c < 3; ++c) rows[y][3 * x + c] = line[4 * x + 2 - c];
        }
        std::FILE* file = std::fopen(PATH.c_str(), "wb");
        if (!file || !write_like_example(file, rows, paletted, palette)) state.SkipWithError("libpng failed");
        if (file) std::fclose(file);
    }
    report_size(state);
}

void pictures(benchmark::internal::Benchmark* b) {
    for (int64_t depth : {8, 32})
        for (int64_t picture : {0, 1}) b->Args({depth, picture});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_save_png_library)->Apply(pictures);
BENCHMARK(BM_save_png_libpng_example)->Apply(pictures);

}  // namespace

BENCHMARK_MAIN();
