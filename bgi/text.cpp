// Text: the 8 x 8 bitmap font scaled by whole factors, or a stroked font scaled by size / 4 (size 4
// is the font's own grid) or by setusercharsize's ratios, horizontal or turned a quarter
// counterclockwise, placed by the justification.
#include <cmath>
#include <cstring>

#include "bgi/font_files.h"
#include "bgi/line_draw.h"
#include "bgi/state.h"
#include "pscreen/graphics.h"
#include "pscreen/draw.h"
#include "pscreen/screen.h"
#include "pscreen/text.h"

using namespace pscreen::bgi;

namespace {

// The selected stroked font, or null for the bitmap font (also when the stroked one is missing).
const StrokeFont* current_stroke_font() {
    int error = grOk;
    return stroke_font(state().font, error);
}

double x_scale() {
    const State& s = state();
    return s.charsize == USER_CHAR_SIZE ? static_cast<double>(s.multx) / s.divx : s.charsize / 4.0;
}
double y_scale() {
    const State& s = state();
    return s.charsize == USER_CHAR_SIZE ? static_cast<double>(s.multy) / s.divy : s.charsize / 4.0;
}
int bitmap_scale() { return state().charsize < 1 ? 1 : state().charsize; }

int text_length(const char* text) {
    if (!text) return 0;
    const size_t n = std::strlen(text);
    return n > 100000 ? 100000 : static_cast<int>(n);
}

void stroke_glyph(const StrokeFont& font, double ox, double oy, unsigned char code, uint32_t colour, bool vertical) {
    const double xs = x_scale(), ys = y_scale();
    int lx = 0, ly = 0;
    for (const Stroke& s : font.strokes[code]) {
        // Font y grows upwards from the baseline; turned, the font's x runs up the screen.
        const double fx = s.x * xs, fy = s.y * ys;
        const int px = to_pixels(vertical ? ox - fy : ox + fx), py = to_pixels(vertical ? oy - fx : oy - fy);
        if (s.draw) draw_plain_line(lx, ly, px, py, colour);
        lx = px;
        ly = py;
    }
}

// Where the text's box starts (its left, top corner in screen pixels) for the justification.
void text_origin(int x, int y, int width, int height, int& left, int& top) {
    const State& s = state();
    const bool vertical = s.direction == VERT_DIR;
    const int across = vertical ? height : width, down = vertical ? width : height;
    left = to_screen_x(x) - (s.horiz == CENTER_TEXT ? across / 2 : s.horiz == RIGHT_TEXT ? across : 0);
    top = to_screen_y(y) - (s.vert == CENTER_TEXT ? down / 2 : s.vert == BOTTOM_TEXT ? down : 0);
}

void draw_text(int x, int y, const char* text) {
    const State& s = state();
    const int n = text_length(text), width = textwidth(text), height = textheight(text);
    int left = 0, top = 0;
    text_origin(x, y, width, height, left, top);
    const uint32_t colour = pixel_colour(s.color);
    const bool vertical = s.direction == VERT_DIR;
    const StrokeFont* font = current_stroke_font();
    if (!font) {
        // Upward text starts from its first glyph's bottom-left pixel, at the box's bottom.
        const int32_t flags = PSCREEN_TEXT_8X8 | PSCREEN_TEXT_SCALE(bitmap_scale()) | (vertical ? PSCREEN_TEXT_UP : 0);
        screen_draw_text(static_cast<float>(left), static_cast<float>(vertical ? top + width - 1 : top), text, colour,
                         PSCREEN_TRANSPARENT, flags);
        return;
    }
    double advance = 0;
    // The origin is on the baseline: the cap height below the box's top.
    const double base = font->cap * y_scale();
    for (int i = 0; i < n; ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        if (vertical) stroke_glyph(*font, left + base, top + width - advance, code, colour, true);
        else stroke_glyph(*font, left + advance, top + base, code, colour, false);
        advance += font->widths[code] * x_scale();
    }
}

}  // namespace

void settextstyle(int font, int direction, int charsize) {
    State& s = state();
    if (direction != HORIZ_DIR && direction != VERT_DIR) direction = HORIZ_DIR;
    s.direction = direction;
    s.charsize = charsize < 0 ? 1 : charsize > 10 ? 10 : charsize;
    if (!font_known(font)) {
        fail(grInvalidFontNum);
        s.font = DEFAULT_FONT;
        return;
    }
    s.font = font;
    int error = grOk;
    stroke_font(font, error);
    if (error != grOk) fail(error);
}

void settextjustify(int horiz, int vert) {
    if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT || vert > TOP_TEXT) {
        fail(grError);
        return;
    }
    state().horiz = horiz;
    state().vert = vert;
}

void setusercharsize(int multx, int divx, int multy, int divy) {
    if (multx <= 0 || divx <= 0 || multy <= 0 || divy <= 0) {
        fail(grError);
        return;
    }
    State& s = state();
    s.multx = multx;
    s.divx = divx;
    s.multy = multy;
    s.divy = divy;
}

void gettextsettings(struct textsettingstype* texttypeinfo) {
    if (!texttypeinfo) return;
    const State& s = state();
    *texttypeinfo = textsettingstype{s.font, s.direction, s.charsize, s.horiz, s.vert};
}

int textwidth(const char* textstring) {
    const int n = text_length(textstring);
    const StrokeFont* font = current_stroke_font();
    if (!font) return 8 * bitmap_scale() * n;
    double w = 0;
    for (int i = 0; i < n; ++i) w += font->widths[static_cast<unsigned char>(textstring[i])];
    return to_pixels(w * x_scale());
}

int textheight(const char*) {
    const StrokeFont* font = current_stroke_font();
    if (!font) return 8 * bitmap_scale();
    return to_pixels((font->cap - font->descender) * y_scale());
}

void outtextxy(int x, int y, const char* textstring) {
    if (ready() && textstring) draw_text(x, y, textstring);
}

void outtext(const char* textstring) {
    if (!ready() || !textstring) return;
    State& s = state();
    draw_text(s.cp_x, s.cp_y, textstring);
    if (s.direction == HORIZ_DIR && s.horiz == LEFT_TEXT) s.cp_x += textwidth(textstring);
}
