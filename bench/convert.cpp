// Converting one 640 x 480 paletted page with every line marked into 15, 16, 24 and 32-bit
// displays: our plain converters and the packed ones at every level against SDL2's blit and
// pixman's composite, and the floor of reading the page and writing the destination with SSE2.
// Two pages: "random" (every index, in no order a converter could exploit) and "cube" (a frame of
// the demonstration: long runs of the background with twelve lines across). Every contender's
// output is checked against our plain output before it is timed. The goal ratios and a table of
// the levels are printed after the medians:
//   bench_convert --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// On a shared machine add --benchmark_enable_random_interleaving=true, so that a burst of other
// work does not land on all repetitions of one contender.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif
#ifdef HAVE_SDL2
#include <SDL2/SDL.h>
#endif
#ifdef HAVE_PIXMAN
#include <pixman.h>
#endif

#include "present/convert.h"
#include "app/frame_loop.h"
#include "present/convert_internal.h"
#include "screen/screen.h"

using namespace pscreen;

namespace {

// main opens a headless screen, builds the two pages, and stores the plain converters' output in
// expected. It then registers benchmarks named page/contender/format, whose runs go through
// measure to be checked and timed, besides the floor, which is only timed. MedianReporter gathers
// times under those names, and print_goals builds the same names again to look them up, so a
// renamed benchmark silently drops out of the tables. The pages, the expected outputs and the
// current context are shared by all runs and must be ready before the first one.
constexpr int32_t WIDTH = 640;
constexpr int32_t HEIGHT = 480;
constexpr size_t PIXELS = static_cast<size_t>(WIDTH) * HEIGHT;

// One display format, with its equivalents in the peer libraries that are compiled in. Those last
// fields come and go with the build, so the rows of FORMATS supply them through PEERS.
struct Format {
    int32_t bits;
    ChannelOrder order;
    const char* name;
    uint32_t meaningful;  // bits of a pixel a display shows: X bits of a peer's output are ignored
#ifdef HAVE_SDL2
    uint32_t sdl;
#endif
#ifdef HAVE_PIXMAN
    pixman_format_code_t pixman;
#endif
    // Rounds up to whole bytes, so 15-bit pixels take 2 bytes like 16-bit ones.
    int32_t bytes() const { return (bits + 7) / 8; }
    int32_t pitch() const { return WIDTH * bytes(); }
    size_t size() const { return PIXELS * static_cast<size_t>(bytes()); }
    int depth_slot() const { return bits == 15 ? 0 : bits == 16 ? 1 : bits == 24 ? 2 : 3; }
};

#if defined(HAVE_SDL2) && defined(HAVE_PIXMAN)
// The leading comma belongs to the macro, so a build without either library leaves nothing behind
// the mask.
#define PEERS(sdl_format, pixman_format) , sdl_format, pixman_format
#elif defined(HAVE_SDL2)
#define PEERS(sdl_format, pixman_format) , sdl_format
#elif defined(HAVE_PIXMAN)
#define PEERS(sdl_format, pixman_format) , pixman_format
#else
#define PEERS(sdl_format, pixman_format)
#endif

// SDL names its 24-bit formats by byte order in memory but the 16 and 32-bit ones from the high
// bits down. BGR24 therefore has blue in the lowest byte and pairs with pixman's r8g8b8.
const Format FORMATS[] = {
    {15, ChannelOrder::blue_low, "15/blue_low", 0x7FFF PEERS(SDL_PIXELFORMAT_XRGB1555, PIXMAN_x1r5g5b5)},
    {15, ChannelOrder::red_low, "15/red_low", 0x7FFF PEERS(SDL_PIXELFORMAT_XBGR1555, PIXMAN_x1b5g5r5)},
    {16, ChannelOrder::blue_low, "16/blue_low", 0xFFFF PEERS(SDL_PIXELFORMAT_RGB565, PIXMAN_r5g6b5)},
    {16, ChannelOrder::red_low, "16/red_low", 0xFFFF PEERS(SDL_PIXELFORMAT_BGR565, PIXMAN_b5g6r5)},
    {24, ChannelOrder::blue_low, "24/blue_low", 0xFFFFFF PEERS(SDL_PIXELFORMAT_BGR24, PIXMAN_r8g8b8)},
    {24, ChannelOrder::red_low, "24/red_low", 0xFFFFFF PEERS(SDL_PIXELFORMAT_RGB24, PIXMAN_b8g8r8)},
    {32, ChannelOrder::blue_low, "32/blue_low", 0xFFFFFF PEERS(SDL_PIXELFORMAT_XRGB8888, PIXMAN_x8r8g8b8)},
    {32, ChannelOrder::red_low, "32/red_low", 0xFFFFFF PEERS(SDL_PIXELFORMAT_XBGR8888, PIXMAN_x8b8g8r8)},
};

// The buffers come from aligned_alloc, so they must go back through free and not delete.
struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, FreeDeleter>;

// aligned_alloc wants a size that is a multiple of the alignment, hence the rounding: 100 bytes
// become 128. The alignment is also what permits the aligned stores in bench_floor.
Buffer aligned_buffer(size_t bytes) {
    return Buffer(static_cast<uint8_t*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64)));
}

// The first 24 entries of the table are the plain converters and the packed ones follow in the
// same order, so one slot number serves both.
Converter ours(const Format& f, bool packed) {
    return CONVERTER_TABLE[(packed ? 24 : 0) + convert_detail::group_slot(f.order, convert_detail::PALETTED,
                                                                            f.depth_slot())];
}

// The pages converted, by name.
std::map<std::string, std::vector<uint8_t>> pages;
constexpr const char* PAGE_NAMES[] = {"random", "cube"};

// Our plain output for each page and format ("page/format"), the yardstick every contender is
// checked against.
std::map<std::string, std::vector<uint8_t>> expected;

// Makes page the visible page's content.
void show_page(const std::string& page) {
    // Copied as a single block, which relies on the page's rows lying exactly WIDTH bytes apart.
    std::memcpy(current_context->visible_page, pages.at(page).data(), PIXELS);
}

// Empty when out equals the expected output in the bits a display shows, else what differs.
std::string compare(const std::string& page, const Format& f, const uint8_t* out) {
    const std::vector<uint8_t>& want = expected.at(page + "/" + f.name);
    for (size_t i = 0; i < PIXELS; ++i) {
        // Cleared for every pixel, because the narrower formats fill only 2 or 3 of the 4 bytes
        // and the rest must compare equal.
        uint32_t a = 0, b = 0;
        std::memcpy(&a, out + i * f.bytes(), static_cast<size_t>(f.bytes()));
        std::memcpy(&b, want.data() + i * f.bytes(), static_cast<size_t>(f.bytes()));
        // For 15 bits the mask is 0x7FFF, so 0x8000 and 0x0000 count as the same pixel.
        if ((a ^ b) & f.meaningful) {
            char message[160];
            std::snprintf(message, sizeof message, "output differs from ours at pixel %zu: 0x%X, expected 0x%X", i,
                          a, b);
            return message;
        }
    }
    return {};
}

// Times convert, which writes out, after checking its output once; a wrong output skips the
// contender.
void measure(benchmark::State& state, const std::string& page, const Format& f, uint8_t* out,
             const std::function<void(uint8_t*)>& convert) {
    // Set on every call, since the benchmark that ran before may have left the other page in
    // place.
    show_page(page);
    // A known filler makes pixels that the converter fails to write likely to show up as
    // differences, instead of leaving the check to whatever the buffer held.
    std::memset(out, 0xA5, f.size());
    convert(out);
    const std::string wrong = compare(page, f, out);
    if (!wrong.empty()) {
        state.SkipWithError(wrong.c_str());
        return;
    }
    for (auto _ : state) {
        convert(out);
        benchmark::ClobberMemory();
    }
    // An item is one pixel, so the reported rate is pixels per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(PIXELS));
}

void bench_ours(benchmark::State& state, const std::string& page, const Format& f, bool packed, int level) {
    // Plain runs pass level -1 and leave the level alone. The level is a shared setting, so it is
    // chosen before the converter is looked up and run.
    if (packed && level >= 0 && !use_packed_level(static_cast<PackedLevel>(level))) {
        state.SkipWithError("level not available");
        return;
    }
    const Converter c = ours(f, packed);
    Buffer out = aligned_buffer(f.size());
    measure(state, page, f, out.get(), [&f, c](uint8_t* o) { c(o, f.pitch()); });
    // Later runs share this setting, and print_goals takes the level in use as the name of the
    // best packed rows.
    use_best_packed_level();
}

#ifdef HAVE_SDL2
void bench_sdl2(benchmark::State& state, const std::string& page, const Format& f) {
    const GraphicsContext* ctx = current_context;
    // The surface wraps the visible page without copying it, so the page that measure puts there
    // is the one SDL reads.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(ctx->visible_page, WIDTH, HEIGHT, 8, ctx->pitch,
                                                          SDL_PIXELFORMAT_INDEX8);
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = ctx->palette[i];
        // Palette entries hold red in the low byte, then green, then blue: 0x000000FF is pure red.
        colours[i] = SDL_Color{static_cast<Uint8>(c), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c >> 16), 255};
    }
    Buffer out = aligned_buffer(f.size());
    // The depth comes from the whole bytes, so the 15-bit format is passed as 16.
    SDL_Surface* dst = src ? SDL_CreateRGBSurfaceWithFormatFrom(out.get(), WIDTH, HEIGHT, f.bytes() * 8, f.pitch(), f.sdl)
                           : nullptr;
    // The order matters: both surfaces are tested before src->format is followed. Switching
    // blending off keeps the blit a plain conversion.
    if (!src || !dst || SDL_SetPaletteColors(src->format->palette, colours, 0, 256) != 0 ||
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE) != 0) {
        state.SkipWithError(SDL_GetError());
    } else {
        measure(state, page, f, out.get(), [src, dst](uint8_t*) { SDL_BlitSurface(src, nullptr, dst, nullptr); });
    }
    // SDL_FreeSurface accepts null, so the failure path ends here too. The destination's pixels
    // belong to out, which is released only after this.
    SDL_FreeSurface(dst);
    SDL_FreeSurface(src);
}
#endif

#ifdef HAVE_PIXMAN
void bench_pixman(benchmark::State& state, const std::string& page, const Format& f) {
    const GraphicsContext* ctx = current_context;
    // Allocated on the heap because the structure includes a large reverse lookup table. The image
    // keeps only a pointer to it, so it has to outlive src.
    auto indexed = std::make_unique<pixman_indexed_t>();
    indexed->color = 1;
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = ctx->palette[i];
        // pixman wants red in bits 16 to 23, so red and blue change places and alpha becomes
        // opaque: 0x00332211 turns into 0xFF112233.
        indexed->rgba[i] = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_c8, WIDTH, HEIGHT,
                                                   reinterpret_cast<uint32_t*>(ctx->visible_page), ctx->pitch);
    Buffer out = aligned_buffer(f.size());
    pixman_image_t* dst =
        pixman_image_create_bits(f.pixman, WIDTH, HEIGHT, reinterpret_cast<uint32_t*>(out.get()), f.pitch());
    if (!src || !dst) {
        state.SkipWithError("pixman could not make the images");
    } else {
        pixman_image_set_indexed(src, indexed.get());
        measure(state, page, f, out.get(), [src, dst](uint8_t*) {
            pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, WIDTH, HEIGHT);
        });
    }
    // Unlike SDL's call, this one needs a real image, hence the tests.
    if (dst) pixman_image_unref(dst);
    if (src) pixman_image_unref(src);
}
#endif

#if defined(__x86_64__)
// Reads the page and writes bytes_per_pixel times as much, 16 bytes per load and store.
void bench_floor(benchmark::State& state, int32_t bytes_per_pixel) {
    // The time does not depend on the pixel values, so no particular page is put in place and no
    // output is checked.
    const uint8_t* page = current_context->visible_page;
    Buffer out = aligned_buffer(PIXELS * static_cast<size_t>(bytes_per_pixel));
    for (auto _ : state) {
        __m128i* d = reinterpret_cast<__m128i*>(out.get());
        // At 4 bytes per pixel a pass makes 19200 loads and 76800 stores. PIXELS is a multiple of
        // 16, so no remainder is left over.
        for (size_t i = 0; i < PIXELS; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(page + i));
            // The stores need the alignment given by aligned_buffer; the load makes no assumption
            // about the page.
            for (int32_t k = 0; k < bytes_per_pixel; ++k) _mm_store_si128(d++, v);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(PIXELS));
}
#endif

// Keeps each benchmark's median (or its only run), in CPU and in wall-clock time, for the goal
// ratios.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double cpu = 0, real = 0;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // A failed or skipped run leaves no entry, which print_goals treats as not run.
            if (r.error_occurred) continue;
            const std::string& name = r.run_name.function_name;
            // A median always replaces what is stored, while a single iteration run is kept only
            // if the name has no entry yet. With repetitions the first run thus stands in until
            // the median arrives.
            if (r.aggregate_name == "median" || (r.run_type == Run::RT_Iteration && !medians.count(name)))
                medians[name] = {r.GetAdjustedCPUTime(), r.GetAdjustedRealTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Times> medians;
};

// Ratios of CPU-time medians, which other work on a shared machine disturbs least, with the
// wall-clock ratio beside them; then the converters of each level per page, in microseconds.
void print_goals(const std::map<std::string, MedianReporter::Times>& m) {
    // A missing name yields zero times, which line takes as a reason to print nothing and the
    // table shows as 0.0.
    auto t = [&m](const std::string& name) {
        auto it = m.find(name);
        return it == m.end() ? MedianReporter::Times{} : it->second;
    };
    // Prints a divided by b and judges the CPU ratio only. With a at 300 and b at 100 the ratio is
    // 3.000, which meets a goal of at least 2.00 but misses one of at most 1.50.
    auto line = [&t](const std::string& what, const std::string& a, const std::string& b, double goal, bool at_most,
                     bool has_goal) {
        const auto ta = t(a), tb = t(b);
        if (ta.cpu <= 0 || tb.cpu <= 0) return;
        const double cpu = ta.cpu / tb.cpu, real = ta.real / tb.real;
        const bool met = at_most ? cpu <= goal : cpu >= goal;
        std::printf("  %-34s %7.3f  (wall %7.3f)  goal %s %.2f  %s\n", what.c_str(), cpu, real,
                    at_most ? "<=" : ">=", goal, has_goal ? (met ? "met" : "MISSED") : "(no goal)");
    };
    const std::string best = std::string("packed_") + packed_level_in_use();
    std::printf("\npacked level in use: %s\n", packed_level_in_use());
    std::printf("ratios of the medians (CPU time; wall-clock time in brackets):\n");
    for (const char* order : {"blue_low", "red_low"}) {
        const std::string o = order;
        const std::string r = "random/", c = "cube/";
        std::printf(" %s\n", order);
        // Against the floor our time is on top and smaller is better; in the SDL2 / packed rows
        // ours is below and larger is better.
        line("8->32 packed / floor", r + best + "/32/" + o, "floor/32", 1.5, true, true);
        line("8->32 SDL2 / packed", r + "sdl2/32/" + o, r + best + "/32/" + o, 2.0, false, true);
        line("8->32 SDL2 / plain", r + "sdl2/32/" + o, r + "plain/32/" + o, 1.0, false, true);
        line("8->24 packed / SDL2", r + best + "/24/" + o, r + "sdl2/24/" + o, 0.45, true, true);
        line("8->24 plain / SDL2", r + "plain/24/" + o, r + "sdl2/24/" + o, 0.45, true, false);
        line("8->16 SDL2 / packed", r + "sdl2/16/" + o, r + best + "/16/" + o, 1.0, false, true);
        line("8->15 SDL2 / packed", r + "sdl2/15/" + o, r + best + "/15/" + o, 1.0, false, true);
        line("8->16 SDL2 / plain", r + "sdl2/16/" + o, r + "plain/16/" + o, 1.0, false, false);
        line("8->15 SDL2 / plain", r + "sdl2/15/" + o, r + "plain/15/" + o, 1.0, false, false);
        // Each level is held to the floor on the cube page, not just the best one. Levels without
        // a result print no row.
        for (int level = 0; level < PACKED_LEVEL_COUNT; ++level) {
            const std::string name = packed_level_name(static_cast<PackedLevel>(level));
            line("cube 8->32 " + name + " / floor", c + "packed_" + name + "/32/" + o, "floor/32", 1.5, true, true);
        }
    }
    // The benchmarks set no time unit, so the times are in nanoseconds and dividing by 1000 gives
    // microseconds.
    std::printf("\nmedian CPU time per page in microseconds (floor/32: %.1f)\n", t("floor/32").cpu / 1000);
    std::printf("  %-6s %-12s %9s", "page", "format", "plain");
    for (int level = 0; level < PACKED_LEVEL_COUNT; ++level)
        std::printf(" %11s", packed_level_name(static_cast<PackedLevel>(level)));
    std::printf(" %9s %9s\n", "sdl2", "pixman");
    for (const char* page : PAGE_NAMES)
        for (const Format& f : FORMATS) {
            const std::string tail = std::string("/") + f.name;
            auto us = [&t, &page, &tail](const std::string& who) { return t(page + ("/" + who) + tail).cpu / 1000; };
            std::printf("  %-6s %-12s %9.1f", page, f.name, us("plain"));
            for (int level = 0; level < PACKED_LEVEL_COUNT; ++level)
                std::printf(" %11.1f", us(std::string("packed_") + packed_level_name(static_cast<PackedLevel>(level))));
            std::printf(" %9.1f %9.1f\n", us("sdl2"), us("pixman"));
        }
    std::printf("  (0.0: not run or not available)\n");
}

// A frame of the demonstration, drawn by its own frame code on a headless screen.
std::vector<uint8_t> cube_page() {
    FrameState frame = INITIAL_FRAME_STATE;
    // The angles advance after each drawing, so the 25th frame shows 24 steps: about 0.48 and
    // -0.48 radians.
    for (int i = 0; i < 25; ++i) frame_draw(frame);  // a turned cube
    // frame_draw changes pages only at its start, so the work page still holds the frame just
    // finished.
    const uint8_t* drawn = current_context->line_starts[0];  // the work page of the last frame
    return std::vector<uint8_t>(drawn, drawn + PIXELS);
}

}  // namespace

int main(int argc, char** argv) {
    if (screen_open(CUBE_SCREEN_MODE, CUBE_DEPTH, CUBE_PAGES, SCREEN_NO_WINDOW, 0) != 0) {
        std::fprintf(stderr, "cannot open a headless screen\n");
        return 1;
    }
    pages["cube"] = cube_page();
    // The fixed seed gives the same page on every run, and the standard defines the generator's
    // sequence exactly.
    std::mt19937 rng(5);
    std::vector<uint8_t> random(PIXELS);
    for (uint8_t& b : random) b = static_cast<uint8_t>(rng());
    pages["random"] = std::move(random);
    // One flag per line, set once here and not renewed between conversions.
    std::memset(current_context->dirty, 1, HEIGHT);

    for (const char* page : PAGE_NAMES) {
        show_page(page);
        for (const Format& f : FORMATS) {
            std::vector<uint8_t> out(f.size());
            // The yardstick is made before any timing, so the plain contender is later checked
            // against its own earlier output.
            ours(f, false)(out.data(), f.pitch());
            expected[std::string(page) + "/" + f.name] = std::move(out);
        }
    }

    for (const char* page_name : PAGE_NAMES)
        for (const Format& f : FORMATS) {
            // The benchmarks run after these loops have ended. The lambdas therefore hold a
            // pointer into the static FORMATS table and their own copies of the page name and
            // level.
            const Format* fp = &f;
            const std::string page = page_name;
            const std::string tail = "/" + std::string(f.name);
            benchmark::RegisterBenchmark((page + "/plain" + tail).c_str(),
                                         [fp, page](benchmark::State& s) { bench_ours(s, page, *fp, false, -1); });
            // Levels without converters are not registered at all; bench_ours can still turn down
            // a registered one when it runs.
            for (int level = 0; level < PACKED_LEVEL_COUNT; ++level)
                if (packed_converters_for(static_cast<PackedLevel>(level)))
                    benchmark::RegisterBenchmark(
                        (page + "/packed_" + packed_level_name(static_cast<PackedLevel>(level)) + tail).c_str(),
                        [fp, page, level](benchmark::State& s) { bench_ours(s, page, *fp, true, level); });
#ifdef HAVE_SDL2
            benchmark::RegisterBenchmark((page + "/sdl2" + tail).c_str(),
                                         [fp, page](benchmark::State& s) { bench_sdl2(s, page, *fp); });
#endif
#ifdef HAVE_PIXMAN
            benchmark::RegisterBenchmark((page + "/pixman" + tail).c_str(),
                                         [fp, page](benchmark::State& s) { bench_pixman(s, page, *fp); });
#endif
        }
#if defined(__x86_64__)
    // The sizes become the names floor/16, floor/24 and floor/32. Only floor/32 enters the ratios.
    for (int32_t bytes : {2, 3, 4})
        benchmark::RegisterBenchmark(("floor/" + std::to_string(bytes == 2 ? 16 : bytes * 8)).c_str(),
                                     [bytes](benchmark::State& s) { bench_floor(s, bytes); });
#endif

    // Initialize removes the options it knows from argv, so whatever remains is a mistake and ends
    // the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The screen stays open until here, because the benchmarks read the current context's page and
    // palette while they run.
    print_goals(reporter.medians);
    screen_close();
    return 0;
}
