// Prints, for the demonstration's first N frames (default 6000), the CRC-32 of each frame's picture
// as the canvas holds it (red, green, blue bytes per pixel, by the screen's palette), one per line
// in hex, drawn headless by the demonstration's own frame code. The web test finds the browser's
// canvas among them.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/frame_loop.h"
#include "screen/graphics_context.h"
#include "screen/screen.h"

using namespace pscreen;

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 6000;
    if (screen_open(CUBE_SCREEN_MODE, CUBE_DEPTH, CUBE_PAGES, SCREEN_NO_WINDOW, 0) != 0) return 1;
    const GraphicsContext* ctx = current_context;
    std::vector<unsigned char> rgb(static_cast<size_t>(ctx->width) * ctx->height * 3);
    FrameState state = INITIAL_FRAME_STATE;
    for (long i = 0; i < frames; ++i) {
        frame_draw(state);
        const uint8_t* page = ctx->pages[ctx->work_page];
        for (size_t p = 0; p < rgb.size() / 3; ++p) {
            const uint32_t c = ctx->palette[page[p]];
            rgb[p * 3] = c & 0xFF;
            rgb[p * 3 + 1] = (c >> 8) & 0xFF;
            rgb[p * 3 + 2] = (c >> 16) & 0xFF;
        }
        std::printf("%08lx\n", crc32(0, rgb.data(), static_cast<uInt>(rgb.size())));
    }
    screen_close();
    return 0;
}
