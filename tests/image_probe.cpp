// Draws cube frames and colour bars on a windowed 640 x 480 screen of the depth given (8, 16 or
// 32), saves the visible page as DIR/page.png and DIR/page.bmp and prints "saved"; on the key l it
// clears the page, loads DIR/page.png at (100, 50) and prints "loaded"; the key q ends it. Other
// keys are passed over, so a key sent twice changes nothing.
// Usage: image_probe DEPTH DIR. Only the public interface and the demonstration's frame are used.
#include <pscreen.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/frame_loop.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, pscreen_error_text());
    std::exit(1);
}

// Eight bars across the bottom in colours that differ in every channel at every depth.
void draw_bars(int32_t depth) {
    static constexpr uint32_t RGB[8] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x808080, 0xFFFFFF};
    for (int32_t i = 0; i < 8; ++i) {
        uint32_t colour = depth <= 8 ? static_cast<uint32_t>(i + 1) : RGB[i];
        if (depth == 16) colour = (RGB[i] >> 8 & 0xF800) | (RGB[i] >> 5 & 0x7E0) | (RGB[i] >> 3 & 0x1F);
        const float x = static_cast<float>(i * 80);
        screen_line(0, x, 440, x + 79, 479, colour, PSCREEN_BOX_FILLED, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int32_t depth = std::atoi(argv[1]);
    const std::string dir = argv[2];
    if (screen_open(PSCREEN_MODE_640X480X8, depth, 2, PSCREEN_WINDOWED, 0) != 0) fail("open");
    FrameState state = INITIAL_FRAME_STATE;
    // The second frame shows the page that the first one drew.
    for (int i = 0; i < 2; ++i) {
        frame_draw(state);
        screen_set_window(0, 0, 0, 0, 0);
        draw_bars(depth);
    }
    if (screen_save_image((dir + "/page.png").c_str()) != 0) fail("save png");
    if (screen_save_image((dir + "/page.bmp").c_str()) != 0) fail("save bmp");
    std::printf("saved\n");
    std::fflush(stdout);
    while (key_wait() != 'l') {
    }
    screen_set_pages(screen_visible_page(), screen_visible_page());
    screen_clear(PSCREEN_CLEAR_PAGE);
    if (screen_load_image((dir + "/page.png").c_str(), 100, 50, PSCREEN_IMAGE_PALETTE) != 0) fail("load");
    std::printf("loaded\n");
    std::fflush(stdout);
    while (key_wait() != 'q') {
    }
    return 0;
}
