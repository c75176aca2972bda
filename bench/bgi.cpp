// What the BGI layer adds to pscreen's own calls: one drawing-heavy picture (lines, circles,
// patterned bars and pies, a flood fill, text) drawn through graphics.h and the same picture written
// with pscreen's calls directly, on a headless 640 x 480 16-colour screen. The goal: BGI at most
// 1.1 times the direct time.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "pscreen/draw.h"
#include "pscreen/graphics.h"
#include "pscreen/screen.h"
#include "pscreen/text.h"

namespace {

// Two benchmarks each open their own screen, draw one picture per iteration and close the screen
// afterwards. bgi_picture and direct_picture repeat the same shapes, coordinates and colours step
// by step; a change to one needs the same change in the other, or the two times no longer compare.
constexpr uint8_t HATCH[8] = {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88};

void bgi_picture() {
    cleardevice();
    for (int i = 0; i < 200; ++i) {
        // Cycles through colours 1 to 15 and leaves out 0.
        setcolor(i % 15 + 1);
        line(i * 3, 0, 639 - i * 3, 479);
    }
    for (int i = 0; i < 50; ++i) {
        setcolor(i % 15 + 1);
        circle(40 + i * 11, 240, 10 + i);
    }
    for (int i = 0; i < 24; ++i) {
        setfillstyle(HATCH_FILL, i % 15 + 1);
        bar(i * 26, 300, i * 26 + 20, 460);
    }
    // pieslice outlines in the current colour and fills with the fill style, so this white matches
    // the 15 in the direct version. It also colours the rectangle that bounds the flood fill.
    setcolor(WHITE);
    for (int i = 0; i < 12; ++i) {
        setfillstyle(HATCH_FILL, i % 15 + 1);
        pieslice(320, 120, i * 30, i * 30 + 30, 100);
    }
    rectangle(500, 20, 620, 100);
    setfillstyle(SOLID_FILL, BLUE);
    floodfill(560, 60, WHITE);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    for (int i = 0; i < 20; ++i) {
        setcolor(i % 15 + 1);
        outtextxy(10, i * 14, "Text through the BGI");
    }
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}

void direct_picture() {
    screen_clear(PSCREEN_CLEAR_PAGE);
    for (int i = 0; i < 200; ++i)
        screen_line(0, static_cast<float>(i * 3), 0, static_cast<float>(639 - i * 3), 479,
                    static_cast<uint32_t>(i % 15 + 1), PSCREEN_LINE, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
    for (int i = 0; i < 50; ++i)
        screen_ellipse(static_cast<float>(40 + i * 11), 240, static_cast<float>(10 + i), static_cast<float>(10 + i),
                       static_cast<uint32_t>(i % 15 + 1), 0);
    for (int i = 0; i < 24; ++i) {
        screen_set_fill_pattern(HATCH, static_cast<uint32_t>(i % 15 + 1), 0);
        screen_line(0, static_cast<float>(i * 26), 300, static_cast<float>(i * 26 + 20), 460,
                    static_cast<uint32_t>(i % 15 + 1), PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID,
                    PSCREEN_COORDS_ABSOLUTE);
    }
    // One pieslice becomes two arcs here, first the hatched filling and then the outline. The fill
    // pattern is state that outlives the loop: the flood fill further down runs with what the last
    // pass set.
    for (int i = 0; i < 12; ++i) {
        const auto from = static_cast<float>(i * 30), to = static_cast<float>(i * 30 + 30);
        screen_set_fill_pattern(HATCH, static_cast<uint32_t>(i % 15 + 1), 0);
        screen_arc(320, 120, 100, 100, from, to, static_cast<uint32_t>(i % 15 + 1), PSCREEN_PIE_FILLED);
        screen_set_fill_pattern(nullptr, 0, 0);
        screen_arc(320, 120, 100, 100, from, to, 15, PSCREEN_PIE);
    }
    screen_line(0, 500, 20, 620, 100, 15, PSCREEN_BOX, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
    // The seed lies inside the box from (500, 20) to (620, 100), and colour 15 is the border that
    // stops the fill.
    screen_flood_fill(560, 60, 1, 15);
    // At scale 2 the 8-pixel cells are 16 high but the rows are 14 apart, so neighbours overlap by
    // two lines. The transparent background keeps the row above intact.
    for (int i = 0; i < 20; ++i)
        screen_draw_text(10, static_cast<float>(i * 14), "Text through the BGI", static_cast<uint32_t>(i % 15 + 1),
                         PSCREEN_TRANSPARENT, PSCREEN_TEXT_8X8 | PSCREEN_TEXT_SCALE(2));
}

void BM_picture_through_bgi(benchmark::State& state) {
    // Must precede initgraph, which takes no argument for a headless driver; the direct benchmark
    // passes a flag instead.
    setenv("SCREEN_DRIVER", "null", 1);
    int gd = VGA, gm = VGAHI;
    initgraph(&gd, &gm, "");
    if (graphresult() != grOk) std::abort();
    for (auto _ : state) {
        bgi_picture();
        // Makes the compiler treat the pixels as read, so the drawing cannot be optimised away.
        benchmark::ClobberMemory();
    }
    closegraph();
}

void BM_picture_direct(benchmark::State& state) {
    if (screen_open(PSCREEN_MODE_640X480X4, 0, 2, PSCREEN_NO_WINDOW, 0) != 0) std::abort();
    screen_set_color(15, 0);
    for (auto _ : state) {
        direct_picture();
        benchmark::ClobberMemory();
    }
    screen_close();
}

BENCHMARK(BM_picture_through_bgi)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_picture_direct)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
