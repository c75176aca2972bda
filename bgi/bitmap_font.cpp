// The 8 x 8 glyphs, read from the screen itself: the screen's own font is drawn on a headless
// 320 x 200 screen, whose cells are 8 x 8, and read back pixel by pixel.
#include "bgi/bitmap_font.h"

#include "pscreen/pixels.h"
#include "pscreen/screen.h"
#include "pscreen/text.h"

namespace pscreen::bgi {
namespace {

uint8_t glyphs[256][8];
bool loaded = false;

}  // namespace

void load_bitmap_font() {
    if (loaded || screen_is_open()) return;
    if (screen_open(PSCREEN_MODE_320X200X8, 8, 1, PSCREEN_NO_WINDOW, 0) != 0) return;
    screen_set_color(15, 0);
    for (int code = 0; code < 256; ++code) {
        const int column = code % 32, row = code / 32;
        screen_locate(row + 1, column + 1);
        screen_put_glyph(code);
        for (int y = 0; y < 8; ++y) {
            uint8_t bits = 0;
            for (int x = 0; x < 8; ++x)
                if (screen_get_pixel(column * 8 + x, row * 8 + y) != 0) bits |= static_cast<uint8_t>(0x80 >> x);
            glyphs[code][y] = bits;
        }
    }
    screen_close();
    loaded = true;
}

const uint8_t* glyph_rows(unsigned char code) { return glyphs[code]; }

}  // namespace pscreen::bgi
