// Start-up and the frame loop, through the public interface of the screen library only.
#include "app/frame_loop.h"

#include <pscreen.h>

#include <cfenv>

#include "app/cube.h"

void frame_draw(FrameState& state) {
    // The shown page is always the one finished in the previous frame.
    if (state.page_phase == 0) screen_set_pages(0, 1);
    else screen_set_pages(1, 0);

    const float s = static_cast<float>(state.half_extent);
    screen_set_window(-s, s, s, -s, 0);
    screen_clear(PSCREEN_CLEAR_AUTO);

    const CubeGeometry cube = cube_compute(state.angle_a, state.angle_b, state.viewer_distance);
    int32_t colour = -1;
    for (const CubeEdge& edge : CUBE_EDGES) {
        if (edge.colour != colour) {
            colour = edge.colour;
            screen_set_color(colour, -1);
        }
        const WindowPoint& a = cube.projected[edge.from];
        const WindowPoint& b = cube.projected[edge.to];
        screen_line(0, static_cast<float>(a.wx), static_cast<float>(a.wy), static_cast<float>(b.wx),
                    static_cast<float>(b.wy), PSCREEN_COLOR_CURRENT, PSCREEN_LINE, SOLID_LINE, PSCREEN_COORDS_ABSOLUTE);
    }

    // Accumulated by addition, frame after frame: the picture depends on the exact sums.
    state.angle_a = ANGLE_A_STEP + state.angle_a;
    state.angle_b = ANGLE_B_STEP + state.angle_b;
    state.page_phase = state.page_phase == 0 ? 1 : 0;
}

int64_t frame_loop(FrameState& state) {
    for (int64_t frames = 1;; ++frames) {
        frame_draw(state);
        pause_ms(FRAME_PAUSE_MS);
        if (key_poll() != 0) return frames;
    }
}

void cube_main() {
    // Round to nearest; with SSE arithmetic there is no wider intermediate precision to choose.
    std::fesetround(FE_TONEAREST);
    program_start();
    // A failed open is not examined: the operations fall back to the console and a key still ends it.
    screen_open(CUBE_SCREEN_MODE, CUBE_DEPTH, CUBE_PAGES, 0, 0);
    FrameState state = INITIAL_FRAME_STATE;
    frame_loop(state);
    program_end(0);
}
