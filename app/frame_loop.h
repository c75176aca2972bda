// The demonstration's start-up and frame loop.
#pragma once

#include <cstdint>

struct FrameState {
    double angle_a;           // radians, never wrapped
    double angle_b;           // radians, never wrapped
    int32_t viewer_distance;  // from the cube's centre to the eye
    int32_t half_extent;      // the window spans -half_extent..half_extent on both axes
    int32_t page_phase;       // 0: draw on page 0 while page 1 is shown; otherwise the reverse
};

inline constexpr FrameState INITIAL_FRAME_STATE{0.0, 0.0, 4, 1, 0};

inline constexpr int32_t CUBE_SCREEN_MODE = 18;  // 640 x 480
inline constexpr int32_t CUBE_DEPTH = 8;
inline constexpr int32_t CUBE_PAGES = 2;
inline constexpr double ANGLE_A_STEP = 0.02;
inline constexpr double ANGLE_B_STEP = -0.02;
inline constexpr int32_t FRAME_PAUSE_MS = 12;
inline constexpr uint32_t SOLID_LINE = 0xFFFF;

// Draws one frame on the hidden page, then advances the angles and the page phase.
// No pause and no key poll.
void frame_draw(FrameState& state);
// Runs frames, each followed by the pause and a key poll, until a poll reports a key;
// returns the number of frames drawn.
int64_t frame_loop(FrameState& state);
// The whole program: prepares the process, opens the screen, runs the loop, ends with status 0.
[[noreturn]] void cube_main();
