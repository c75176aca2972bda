// Any window, view, colour, style, kind and coordinate mode, with any float coordinates (NaN and
// infinities included), in any line width and write mode, on screens of every depth: every call
// returns and no pixel outside the view changes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "pscreen/draw.h"
#include "screen/screen.h"
#include "tests/fuzz/fuzz_reader.h"

using namespace pscreen;

namespace {

using Reader = FuzzReader;

bool open_some_screen(Reader& in) {
    const uint8_t pick = in.take<uint8_t>();
    const int32_t pages = in.take<uint8_t>() % 3;
    if (pick < 224) {
        // Small screens of any accepted depth keep the per-call page scan cheap.
        static constexpr int32_t depths[] = {8, 15, 16, 24, 32};
        const int32_t w = 1 + in.take<uint8_t>() % 48, h = 1 + in.take<uint8_t>() % 48;
        return screen_open_size(w, h, depths[pick % 5], pages, SCREEN_NO_WINDOW, 0) == 0;
    }
    return screen_open(pick % SCREEN_MODE_COUNT, in.take<uint8_t>() % 40, pages, SCREEN_NO_WINDOW, 0) == 0;
}

// Any view inside the page; views are set by an operation that validates them.
void choose_view(GraphicsContext* ctx, Reader& in) {
    const int32_t x = in.take<uint16_t>() % ctx->width, y = in.take<uint16_t>() % ctx->height;
    ctx->view_x = x;
    ctx->view_y = y;
    ctx->view_width = 1 + in.take<uint16_t>() % (ctx->width - x);
    ctx->view_height = 1 + in.take<uint16_t>() % (ctx->height - y);
    if (in.take<uint8_t>() & 1) ctx->set(ctx_flag::view_absolute);
}

bool outside_unchanged(const GraphicsContext* ctx, const std::vector<uint8_t>& before) {
    const uint8_t* page = ctx->pages[ctx->work_page];
    const int32_t bpp = ctx->bytes_per_pixel;
    for (int32_t y = 0; y < ctx->height; ++y)
        for (int32_t x = 0; x < ctx->width; ++x) {
            const bool inside = x >= ctx->view_x && x < ctx->view_x + ctx->view_width && y >= ctx->view_y &&
                                y < ctx->view_y + ctx->view_height;
            const size_t at = static_cast<size_t>(y) * ctx->pitch + static_cast<size_t>(x) * bpp;
            if (!inside && std::memcmp(page + at, before.data() + at, bpp) != 0) return false;
        }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    if (!open_some_screen(in) || !current_context) return 0;  // mode 0 closes rather than opens
    GraphicsContext* ctx = current_context;
    choose_view(ctx, in);
    screen_set_pages(in.take<uint8_t>() % 3, in.take<uint8_t>() % 3);
    const size_t page_bytes = static_cast<size_t>(ctx->pitch) * ctx->height;
    std::vector<uint8_t> before(ctx->pages[ctx->work_page], ctx->pages[ctx->work_page] + page_bytes);
    for (int ops = 0; ops < 16 && !in.empty(); ++ops) {
        const uint8_t op = in.take<uint8_t>();
        if (op % 4 == 0) {
            const float x1 = in.take<float>(), y1 = in.take<float>(), x2 = in.take<float>(), y2 = in.take<float>();
            screen_set_window(x1, y1, x2, y2, in.take<uint8_t>() & 1);
            continue;
        }
        if (op % 4 == 1) screen_set_color(in.take<int32_t>(), in.take<int32_t>());
        // Now and then a width (most of them thin, some wide, some refused) and a write mode.
        if (op & 0x20) screen_set_line_width((op & 0x40) ? in.take<int16_t>() : in.take<uint8_t>() % 24);
        if (op & 0x80) screen_set_write_mode(in.take<uint8_t>() % 6);
        const float x1 = in.take<float>(), y1 = in.take<float>(), x2 = in.take<float>(), y2 = in.take<float>();
        const uint32_t colour = (op & 0x10) ? COLOR_CURRENT : in.take<uint32_t>();
        screen_line(0, x1, y1, x2, y2, colour, in.take<int8_t>(), in.take<uint32_t>(), in.take<int8_t>() % 7);
    }
    if (!outside_unchanged(ctx, before)) __builtin_trap();
    screen_close();
    return 0;
}
