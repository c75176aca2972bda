// The demonstration's start-up and frame loop.
#pragma once

#include <cstdint>

struct FrameState {
    double angle_a;
    double angle_b;
    int32_t viewer_distance;
    int32_t half_extent;
    int32_t page_phase;
};

inline constexpr FrameState INITIAL_FRAME_STATE{0.0, 0.0, 4, 1, 0};

// Draws one frame on the hidden page and advances the state; no pause, no key poll.
void frame_draw(FrameState& state);
// Runs frames until key_poll reports a key; returns the number of frames drawn.
int64_t frame_loop(FrameState& state);
// The whole program: prepare, open mode 18, run the loop, end with status 0. Does not return.
int cube_main();
