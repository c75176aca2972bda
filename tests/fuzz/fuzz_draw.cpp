// Any ellipse, circle, arc, fill, block put, polygon and text drawn anywhere, with any float points,
// lengths and angles (NaN and infinities included), any colour, kind, mode and flags, any write mode
// and fill pattern, in any window and view, on screens of every depth: every call returns and no
// pixel outside the view changes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pscreen/draw.h"
#include "pscreen/text.h"
#include "screen/screen.h"
#include "tests/fuzz/fuzz_reader.h"

using namespace pscreen;

namespace {

using Reader = FuzzReader;

// Picks below 224 open a custom size from 1x1 to 64x64, and pick % 5 chooses the depth: pick 7
// gives index 2, a 16-bit screen. The other 32 values go to the numbered modes.
bool open_some_screen(Reader& in) {
    const uint8_t pick = in.take<uint8_t>();
    const int32_t pages = 1 + in.take<uint8_t>() % 2;
    if (pick < 224) {
        static constexpr int32_t depths[] = {8, 15, 16, 24, 32};
        const int32_t w = 1 + in.take<uint8_t>() % 64, h = 1 + in.take<uint8_t>() % 64;
        return screen_open_size(w, h, depths[pick % 5], pages, SCREEN_NO_WINDOW, 0) == 0;
    }
    return screen_open(pick % SCREEN_MODE_COUNT, 8, pages, SCREEN_NO_WINDOW, 0) == 0;
}

// Sets the view fields directly. As x is at most width - 1, the modulus width - x is at least 1,
// so the view is never empty and never leaves the page: with width 64 and x 60 the view is 1 to 4
// pixels wide. The same holds for y.
void choose_view(GraphicsContext* ctx, Reader& in) {
    const int32_t x = in.take<uint16_t>() % ctx->width, y = in.take<uint16_t>() % ctx->height;
    ctx->view_x = x;
    ctx->view_y = y;
    ctx->view_width = 1 + in.take<uint16_t>() % (ctx->width - x);
    ctx->view_height = 1 + in.take<uint16_t>() % (ctx->height - y);
}

// Reads the view and the work page as they stand after the calls, so an operation added to
// one_call must change neither, or the snapshot no longer matches what is compared.
bool outside_unchanged(const GraphicsContext* ctx, const std::vector<uint8_t>& before) {
    const uint8_t* page = ctx->pages[ctx->work_page];
    const int32_t bpp = ctx->bytes_per_pixel;
    for (int32_t y = 0; y < ctx->height; ++y)
        for (int32_t x = 0; x < ctx->width; ++x) {
            const bool inside = x >= ctx->view_x && x < ctx->view_x + ctx->view_width && y >= ctx->view_y &&
                                y < ctx->view_y + ctx->view_height;
            // Rows are pitch bytes apart, which may exceed width * bpp; bytes past the last pixel
            // of a row are not compared.
            const size_t at = static_cast<size_t>(y) * ctx->pitch + static_cast<size_t>(x) * bpp;
            if (!inside && std::memcmp(page + at, before.data() + at, bpp) != 0) return false;
        }
    return true;
}

// A block of any small size as long as its header says, header and pixels from the input.
std::vector<uint8_t> some_block(Reader& in) {
    int32_t header[3] = {in.take<uint8_t>() % 40, in.take<uint8_t>() % 40, in.take<int32_t>()};
    // An odd byte makes the header's third value agree with the open screen; an even one leaves
    // any 32-bit value there, negative ones included.
    if (in.take<uint8_t>() & 1) header[2] = current_context->depth;
    // Four bytes a pixel is enough for the deepest screen opened here. The largest block is 12 +
    // 39 * 39 * 4 = 6096 bytes, and a zero side leaves the header alone.
    const size_t pixels = static_cast<size_t>(header[0]) * static_cast<size_t>(header[1]) * 4;
    std::vector<uint8_t> block(12 + pixels);
    std::memcpy(block.data(), header, 12);
    for (size_t i = 12; i < block.size() && !in.empty(); ++i) block[i] = in.take<uint8_t>();
    return block;
}

// One byte serves twice: op % 9 picks the call, while bits 0x80 and 0x40 choose special colour,
// fill, background or pattern arguments. Op 0xC4 is 196, and 196 % 9 = 7, so it draws text in the
// current colour on a transparent background.
void one_call(Reader& in) {
    const uint8_t op = in.take<uint8_t>();
    const float x = in.take<float>(), y = in.take<float>(), a = in.take<float>(), b = in.take<float>();
    const uint32_t colour = (op & 0x80) ? PSCREEN_COLOR_CURRENT : in.take<uint32_t>();
    switch (op % 9) {
        case 0: screen_set_window(x, y, a, b, in.take<uint8_t>() & 1); break;
        case 1: screen_ellipse(x, y, a, b, colour, in.take<uint8_t>() & 1); break;
        case 2: screen_circle(x, y, a, colour, in.take<uint8_t>() & 1); break;
        // The remainder of a signed byte keeps its sign, so the last argument runs from -3 to 3.
        case 3: screen_arc(x, y, a, b, in.take<float>(), in.take<float>(), colour, in.take<int8_t>() % 4); break;
        case 4: screen_flood_fill(x, y, colour, (op & 0x40) ? PSCREEN_FILL_SAME : in.take<uint32_t>()); break;
        case 6: {
            // A few points from the input, the first four being x, y, a, b.
            std::vector<float> points = {x, y, a, b};
            // Between 0 and 12 points. Count 5 needs ten floats, so six more are read; counts 0 to
            // 2 read none, as four are already there.
            const int32_t count = in.take<uint8_t>() % 13;
            while (points.size() < 2 * static_cast<size_t>(count)) points.push_back(in.take<float>());
            screen_polygon(points.data(), count, colour, in.take<uint8_t>() & 1);
            break;
        }
        case 7: {
            std::string text;
            // At most 23 characters; a zero byte among them ends the C string early.
            for (size_t n = in.take<uint8_t>() % 24; n > 0 && !in.empty(); --n) text.push_back(in.take<char>());
            const uint32_t background = (op & 0x40) ? PSCREEN_TRANSPARENT : in.take<uint32_t>();
            screen_draw_text(x, y, text.c_str(), colour, background, in.take<int32_t>() & 0x1FF07);
            break;
        }
        case 8: {
            screen_set_write_mode(in.take<uint8_t>() % 6);
            screen_set_line_width(in.take<uint8_t>() % 20);
            uint8_t rows[8];
            for (uint8_t& r : rows) r = in.take<uint8_t>();
            screen_set_fill_pattern((op & 0x40) ? nullptr : rows, colour, in.take<uint32_t>());
            break;
        }
        // Reached by remainder 5 alone.
        default: {
            const std::vector<uint8_t> block = some_block(in);
            screen_put_block(x, y, block.data(), in.take<int8_t>() % 8);
            // The buffer's size is unrelated to the area asked for, so it may be too small or even
            // empty; its true length is passed along.
            std::vector<uint8_t> got(static_cast<size_t>(in.take<uint16_t>() % 20000));
            screen_get_block(x, y, a, b, got.data(), static_cast<int32_t>(got.size()));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    if (!open_some_screen(in) || !current_context) return 0;
    GraphicsContext* ctx = current_context;
    choose_view(ctx, in);
    // Pages are chosen before the snapshot, because the copy must be of the page that the later
    // calls draw on.
    screen_set_pages(in.take<uint8_t>() % 2, in.take<uint8_t>() % 2);
    const size_t page_bytes = static_cast<size_t>(ctx->pitch) * ctx->height;
    std::vector<uint8_t> before(ctx->pages[ctx->work_page], ctx->pages[ctx->work_page] + page_bytes);
    for (int ops = 0; ops < 12 && !in.empty(); ++ops) one_call(in);
    // Has to run before screen_close, as it still reads the page through ctx.
    if (!outside_unchanged(ctx, before)) __builtin_trap();
    screen_close();
    return 0;
}
