// The rows of the model test's operation table and the screens it opens.
#include "model_operations.h"

#include <pscreen.h>

#include <cstring>
#include <string>
#include <vector>

namespace model {

namespace {

Rng& R(State& s) { return *s.rng; }

// A colour as the drawing calls take it: any byte on a paletted screen (the library cuts it to
// the depth), any 0xRRGGBB above, now and then the current foreground.
uint32_t colour(State& s) {
    if (R(s).chance(5)) return PSCREEN_COLOR_CURRENT;
    return s.depth <= 8 ? static_cast<uint32_t>(R(s).below(256)) : static_cast<uint32_t>(R(s).next() & 0xFFFFFF);
}
// A coordinate on the page or a little off it.
float x_of(State& s) { return static_cast<float>(R(s).between(-s.width / 8, s.width + s.width / 8)); }
float y_of(State& s) { return static_cast<float>(R(s).between(-s.height / 8, s.height + s.height / 8)); }
float length(State& s, int32_t most) { return static_cast<float>(R(s).between(0, most)); }

void op_clear(State& s) {
    screen_set_color(-1, static_cast<int32_t>(colour(s) & 0xFFFFFF));
    const int32_t kinds[] = {PSCREEN_CLEAR_PAGE, PSCREEN_CLEAR_VIEW, PSCREEN_CLEAR_TEXT, PSCREEN_CLEAR_AUTO};
    screen_clear(kinds[R(s).below(4)]);
}
// The same clear twice: the second may skip the rows that still hold the first.
void op_clear_again(State& s) {
    screen_clear(PSCREEN_CLEAR_PAGE);
    if (R(s).chance(50)) screen_set_pixel(R(s).below(s.width), R(s).below(s.height), colour(s));
    screen_clear(PSCREEN_CLEAR_PAGE);
}
void op_line(State& s) {
    const uint32_t style = R(s).chance(70) ? uint32_t{PSCREEN_STYLE_SOLID} : static_cast<uint32_t>(R(s).below(0x10000));
    screen_line(0, x_of(s), y_of(s), x_of(s), y_of(s), colour(s), R(s).below(3), style, 0);
}
void op_ellipse(State& s) {
    if (R(s).chance(30)) screen_circle(x_of(s), y_of(s), length(s, s.width / 2), colour(s), R(s).below(2));
    else screen_ellipse(x_of(s), y_of(s), length(s, s.width / 2), length(s, s.height / 2), colour(s), R(s).below(2));
}
void op_arc(State& s) {
    screen_arc(x_of(s), y_of(s), length(s, s.width / 2), length(s, s.height / 2),
               static_cast<float>(R(s).below(720) - 360), static_cast<float>(R(s).below(720) - 360), colour(s),
               R(s).below(3));
}
void op_flood_fill(State& s) {
    screen_flood_fill(x_of(s), y_of(s), colour(s), R(s).chance(30) ? PSCREEN_FILL_SAME : colour(s));
}
void op_polygon(State& s) {
    float points[12];
    const int32_t n = R(s).between(3, 6);
    for (int32_t i = 0; i < n; ++i) {
        points[2 * i] = x_of(s);
        points[2 * i + 1] = y_of(s);
    }
    screen_polygon(points, n, colour(s), R(s).below(2));
}
void op_pixel(State& s) { screen_set_pixel(R(s).between(-2, s.width + 1), R(s).between(-2, s.height + 1), colour(s)); }

// Text at the cursor, long enough now and then to wrap and scroll the text view.
void op_text(State& s) {
    screen_set_color(static_cast<int32_t>(colour(s) & 0xFFFFFF), -1);
    if (R(s).chance(50)) screen_locate(R(s).between(1, 40), R(s).between(1, 100));
    std::string text;
    const int32_t n = R(s).between(1, R(s).chance(20) ? 400 : 30);
    for (int32_t i = 0; i < n; ++i) text += R(s).chance(5) ? '\n' : static_cast<char>(R(s).between(32, 126));
    screen_puts(text.c_str());
}
void op_text_view(State& s) {
    int32_t cols = 0, rows = 0;
    screen_text_size(&cols, &rows);
    const int32_t first = R(s).between(1, rows > 1 ? rows : 1);
    screen_text_view(first, R(s).between(first, rows > first ? rows : first));
}
void op_draw_text(State& s) {
    screen_draw_text(x_of(s), y_of(s), "Model 437 \x01\x02\xDB", colour(s),
                     R(s).chance(50) ? PSCREEN_TRANSPARENT : colour(s), PSCREEN_TEXT_SCALE(R(s).between(1, 3)));
}

// A block of the page put back elsewhere in any mode, now and then with bits above the depth.
void op_block(State& s) {
    const int32_t x1 = R(s).below(s.width), y1 = R(s).below(s.height);
    const int32_t x2 = R(s).between(x1, x1 + 60 < s.width ? x1 + 60 : s.width - 1);
    const int32_t y2 = R(s).between(y1, y1 + 60 < s.height ? y1 + 60 : s.height - 1);
    std::vector<uint8_t> block(static_cast<size_t>(screen_block_size(x2 - x1 + 1, y2 - y1 + 1)));
    if (block.empty() || screen_get_block(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                                          static_cast<float>(y2), block.data(), static_cast<int32_t>(block.size())))
        return;
    if (s.depth < 8 && R(s).chance(50))
        for (size_t i = 12; i < block.size(); i += static_cast<size_t>(R(s).between(1, 7)))
            block[i] = static_cast<uint8_t>(block[i] | (R(s).below(256) & ~((1 << s.depth) - 1)));
    screen_put_block(x_of(s), y_of(s), block.data(), R(s).below(6));
}
void op_copy_page(State& s) { screen_copy_page(R(s).below(s.pages), R(s).below(s.pages)); }
void op_flip(State& s) { screen_set_pages(R(s).below(s.pages), R(s).below(s.pages)); }

void op_palette_entry(State& s) {
    if (s.depth <= 8) screen_palette_set(R(s).below(1 << s.depth), static_cast<uint32_t>(R(s).next() & 0xFFFFFF));
}
void op_palette_range(State& s) {
    if (s.depth > 8) return;
    const int32_t entries = 1 << s.depth, first = R(s).below(entries), count = R(s).between(0, entries - first);
    std::vector<uint32_t> colours(static_cast<size_t>(count) + 1);
    for (uint32_t& c : colours) c = static_cast<uint32_t>(R(s).next() & 0xFFFFFF);
    screen_palette_set_range(first, count, colours.data());
}
void op_palette_dac(State& s) {
    if (s.depth > 8) return;
    port_out(PSCREEN_PORT_DAC_WRITE_INDEX, R(s).below(1 << s.depth));
    for (int32_t i = 3 * R(s).between(1, 4); i > 0; --i) port_out(PSCREEN_PORT_DAC_DATA, R(s).below(64));
}
void op_palette_reset(State&) { screen_palette_reset(); }

// Bytes written through the page pointer under the lock, with any bits set (above the depth too).
void op_page_pointer(State& s) {
    if (screen_lock() != 0) return;
    auto* page = static_cast<uint8_t*>(screen_page_pointer());
    const int32_t pitch = screen_page_pitch(), bytes = (s.depth + 7) / 8;
    const int32_t x = R(s).below(s.width), y = R(s).below(s.height);
    const int32_t w = R(s).between(1, s.width - x), h = R(s).between(1, s.height - y);
    const uint8_t value = static_cast<uint8_t>(R(s).below(256));
    const bool noise = R(s).chance(50);
    for (int32_t row = y; row < y + h; ++row)
        for (int32_t i = x * bytes; i < (x + w) * bytes; ++i)
            page[static_cast<size_t>(row) * pitch + i] = noise ? static_cast<uint8_t>(R(s).below(256)) : value;
    screen_unlock();
}

void op_view(State& s) {
    if (R(s).chance(30)) {
        screen_reset_view();
        return;
    }
    const int32_t none = PSCREEN_VIEW_NONE;
    screen_set_view(R(s).below(s.width), R(s).below(s.height), R(s).below(s.width), R(s).below(s.height),
                    R(s).chance(50) ? none : static_cast<int32_t>(colour(s) & 0xFFFFFF),
                    R(s).chance(50) ? none : static_cast<int32_t>(colour(s) & 0xFFFFFF), R(s).below(2));
}
void op_window(State& s) {
    if (R(s).chance(30)) {
        screen_set_window(0, 0, 0, 0, 0);  // off
        return;
    }
    screen_set_window(static_cast<float>(R(s).between(-100, 100)), static_cast<float>(R(s).between(-100, 100)),
                      static_cast<float>(R(s).between(101, 900)), static_cast<float>(R(s).between(101, 900)),
                      R(s).below(2));
}
void op_write_mode(State& s) { screen_set_write_mode(R(s).below(5)); }
void op_fill_pattern(State& s) {
    if (R(s).chance(30)) {
        screen_set_fill_pattern(nullptr, 0, 0);
        return;
    }
    uint8_t rows[8];
    for (uint8_t& r : rows) r = static_cast<uint8_t>(R(s).below(256));
    screen_set_fill_pattern(rows, colour(s), R(s).chance(50) ? PSCREEN_TRANSPARENT : colour(s));
}

void op_line_width(State& s) { screen_set_line_width(R(s).chance(40) ? 1 : R(s).between(2, 12)); }

// A sprite drawn into an off-screen image (shapes, a line given the image, text), put on the
// page scaled, mirrored or plain in any mode, then freed; the page is the target again after.
void op_image(State& s) {
    const int32_t w = R(s).between(1, 80), h = R(s).between(1, 60);
    const uintptr_t image = screen_image_create(w, h);
    if (!image) return;
    screen_set_target(image);
    screen_ellipse(static_cast<float>(w / 2), static_cast<float>(h / 2), length(s, w), length(s, h), colour(s), 1);
    screen_line(image, 0, 0, static_cast<float>(w - 1), static_cast<float>(h - 1), colour(s), R(s).below(3), 0xFFFF,
                0);
    screen_draw_text(1, 1, "", colour(s), PSCREEN_TRANSPARENT, PSCREEN_TEXT_8X8);
    screen_set_target(0);
    const float sx = static_cast<float>(R(s).between(-12, 12)) / 4, sy = static_cast<float>(R(s).between(-12, 12)) / 4;
    if (R(s).chance(30)) screen_put_block(x_of(s), y_of(s), reinterpret_cast<const void*>(image), R(s).below(6));
    else screen_put_block_scaled(x_of(s), y_of(s), reinterpret_cast<const void*>(image), sx, sy, R(s).below(6));
    screen_image_free(image);
}

// A block got across the page's edge (colour 0 beyond it) and put back in any mode.
void op_block_off_edge(State& s) {
    const int32_t x1 = R(s).between(-40, s.width - 1), y1 = R(s).between(-40, s.height - 1);
    const int32_t x2 = x1 + R(s).between(0, 80), y2 = y1 + R(s).between(0, 60);
    std::vector<uint8_t> block(static_cast<size_t>(screen_block_size(x2 - x1 + 1, y2 - y1 + 1)));
    if (block.empty() || screen_get_block(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                                          static_cast<float>(y2), block.data(), static_cast<int32_t>(block.size())))
        return;
    screen_put_block(x_of(s), y_of(s), block.data(), R(s).below(6));
}

// The window a size the picture fits in whole (the driver resizes it); not in the browser.
bool request_resize(State& s, std::string& request) {
#ifdef __EMSCRIPTEN__
    (void)s, (void)request;
    return false;
#else
    if (s.flags & PSCREEN_FULLSCREEN) return false;
    const int32_t lines = s.mode == 2 || s.mode == 8 ? 2 : 1;
    const int32_t w = R(s).between(s.width, 1024), h = R(s).between(s.height * lines, 768);
    request = "window resize " + std::to_string(w) + " " + std::to_string(h);
    return true;
#endif
}

const Operation OPERATIONS[] = {
    {"clear", 6, op_clear},
    {"clear_again", 3, op_clear_again},
    {"line", 10, op_line},
    {"ellipse", 5, op_ellipse},
    {"arc", 5, op_arc},
    {"flood_fill", 3, op_flood_fill},
    {"polygon", 3, op_polygon},
    {"pixel", 4, op_pixel},
    {"text", 6, op_text},
    {"text_view", 2, op_text_view},
    {"draw_text", 3, op_draw_text},
    {"block", 6, op_block},
    {"copy_page", 3, op_copy_page},
    {"flip", 4, op_flip},
    {"palette_entry", 4, op_palette_entry},
    {"palette_range", 3, op_palette_range},
    {"palette_dac", 3, op_palette_dac},
    {"palette_reset", 1, op_palette_reset},
    {"page_pointer", 5, op_page_pointer},
    {"view", 3, op_view},
    {"coordinate_window", 2, op_window},
    {"write_mode", 2, op_write_mode},
    {"fill_pattern", 2, op_fill_pattern},
    {"line_width", 2, op_line_width},
    {"image", 3, op_image},
    {"block_off_edge", 2, op_block_off_edge},
    // Checked at once: a new screen must show from its first frame, before anything marks a line.
    {"reopen", 4, [](State& s) { open_random_screen(s); }, nullptr, 60},
    {"resize", 4, nullptr, request_resize, 30},
};

int32_t total_weight() {
    int32_t sum = 0;
    for (const Operation& op : OPERATIONS) sum += op.weight;
    return sum;
}

}  // namespace

// The screens: every paletted mode (depths 1, 2, 4, 8), modes 13 to 19 at the deeper depths, and
// sizes of their own; now and then full screen, or the same screen again (a new screen of the same
// size must show from its first frame).
bool open_random_screen(State& s) {
    struct Choice {
        int32_t mode, depth;
    };
    static const Choice MODES[] = {{1, 2},  {2, 1},  {7, 4},   {8, 4},   {9, 4},   {10, 1},  {11, 1},  {12, 4},
                                   {13, 8}, {14, 8}, {15, 16}, {16, 32}, {17, 15}, {18, 24}, {13, 32}, {14, 16}};
    Rng& r = R(s);
    const bool again = s.depth != 0 && r.chance(60);
    if (!again) {
        s.flags = r.chance(10) ? PSCREEN_FULLSCREEN : 0;
#ifdef __EMSCRIPTEN__
        s.flags = 0;  // a page goes full screen only at the user's gesture
#endif
        s.pages = r.between(1, 3);
        if (r.chance(75)) {
            const Choice& c = MODES[r.below(static_cast<int32_t>(sizeof MODES / sizeof MODES[0]))];
            s.mode = c.mode;
            s.depth = c.depth;
        } else {
            static const int32_t DEPTHS[] = {8, 15, 16, 24, 32};
            s.mode = 0;
            s.depth = DEPTHS[r.below(5)];
            s.width = r.between(40, 500);
            s.height = r.between(30, 380);
        }
    }
    const int32_t opened = s.mode ? screen_open(s.mode, s.depth, s.pages, s.flags, 0)
                                  : screen_open_size(s.width, s.height, s.depth, s.pages, s.flags, 0);
    if (opened != 0) return false;
    s.width = screen_width();
    s.height = screen_height();
    s.depth = screen_depth();
    return true;
}

const Operation& pick_operation(Rng& rng) {
    int32_t at = rng.below(total_weight());
    for (const Operation& op : OPERATIONS) {
        if (at < op.weight) return op;
        at -= op.weight;
    }
    return OPERATIONS[0];
}

}  // namespace model
