// Colours and palettes: setcolor, setbkcolor, setpalette, setallpalette, setrgbpalette and what
// reads them back. An entry holds an EGA colour number; the screen shows the register it names.
#include "bgi/palette.h"

#include <algorithm>

#include "bgi/state.h"
#include "pscreen/graphics.h"
#include "pscreen/palette.h"

using namespace pscreen::bgi;

namespace {

// Indexed by BGI colour, giving the EGA colour number its entry starts with. Colour 6 is 20 and
// not 6: ega_rgb(6) would be AAAA00, a dark yellow, while ega_rgb(20) is AA5500, brown.
constexpr signed char EGA_STANDARD[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
// One row for each CGA palette, holding colours 1 to 3 only; entry 0 stays 0, black.
constexpr signed char CGA_ENTRIES[4][3] = {{58, 60, 62}, {59, 61, 63}, {2, 4, 20}, {3, 5, 7}};

// The EGA's six colour bits: 0-2 blue, green, red at two thirds, 3-5 the same at one third.
uint32_t ega_rgb(int n) {
    // A high bit adds 0xAA and a low bit 0x55, so both together reach 0xFF. For 20 (bits 2 and 4)
    // red is 0xAA, green 0x55 and blue 0.
    auto part = [n](int high, int low) { return (n >> high & 1) * 0xAA + (n >> low & 1) * 0x55; };
    return PSCREEN_RGB(part(2, 5), part(1, 4), part(0, 3));
}

palettetype standard_palette(Palette kind) {
    palettetype p{};
    if (kind == Palette::EGA16 || kind == Palette::VGA256) {
        p.size = 16;
        std::copy(EGA_STANDARD, EGA_STANDARD + 16, p.colors);
    } else if (kind == Palette::MONO) {
        p.size = 2;
        p.colors[1] = 63;
    } else {
        p.size = 4;
        // Relies on CGA0 to CGA3 standing next to each other, in this order, in the enum: CGA2
        // gives row 2, so entries 1 to 3 become 2, 4 and 20.
        const int which = static_cast<int>(kind) - static_cast<int>(Palette::CGA0);
        std::copy(CGA_ENTRIES[which], CGA_ENTRIES[which] + 3, p.colors + 1);
    }
    return p;
}

// In these modes a pixel value picks its register directly and the sixteen entries are bypassed,
// so callers branch on this first. False while no mode row is set.
bool deep_palette() { return state().row && state().row->palette == Palette::VGA256; }

}  // namespace

namespace pscreen::bgi {

int palette_size() {
    const ModeRow* row = state().row;
    // The smaller count wins, so a mode with fewer colours than its standard palette doesn't
    // expose entries its pixels can't reach.
    return row ? std::min<int>(standard_palette(row->palette).size, row->colours) : 16;
}

void show_palette() {
    State& s = state();
    if (!s.open || deep_palette()) return;
    // Two lookups: pixel value to entry, then entry to register. With the standard entries, pixel
    // 6 shows registers[20]. The mask keeps the index within the 64 registers an entry can name.
    for (int i = 0; i < palette_size(); ++i) screen_palette_set(i, s.registers[s.entries[i] & 63]);
}

void reset_palette() {
    State& s = state();
    if (deep_palette()) {
        screen_palette_reset();
        // Keeps a copy of the screen's own colours, which setbkcolor later reads to recolour pixel
        // 0.
        for (int i = 0; i < 256; ++i) s.registers[i] = static_cast<uint32_t>(screen_palette_get(i));
        return;
    }
    for (int i = 0; i < 256; ++i) s.registers[i] = i < 64 ? ega_rgb(i) : 0;
    const palettetype p = standard_palette(s.row ? s.row->palette : Palette::EGA16);
    std::copy(p.colors, p.colors + 16, s.entries);
    // Does nothing until the state is marked open, so a reset before that fills only the state.
    show_palette();
}

}  // namespace pscreen::bgi

void setcolor(int color) {
    // The mask wraps a colour that is too high instead of refusing it: in a 16-colour mode 17
    // becomes 1, and getcolor then returns 1.
    if (ready()) state().color = static_cast<int>(pixel_colour(color));
}

int getcolor(void) { return state().color; }

void setbkcolor(int color) {
    if (!ready()) return;
    State& s = state();
    s.bkcolor = color & 15;
    if (deep_palette()) {
        // Only the screen's colour 0 changes; registers[0] keeps its value, so setbkcolor(0)
        // brings that colour back.
        screen_palette_set(0, s.registers[color & 255]);
        return;
    }
    // Takes the colour from the standard table, not from the current entries, so earlier
    // setpalette calls don't affect it. Pixels already drawn in colour 0 change with the entry.
    s.entries[0] = EGA_STANDARD[color & 15];
    show_palette();
}

int getbkcolor(void) { return state().bkcolor; }

void setpalette(int colornum, int color) {
    if (!ready()) return;
    if (deep_palette() || colornum < 0 || colornum >= palette_size() || color < 0 || color > 63) {
        fail(grError);
        return;
    }
    state().entries[colornum] = static_cast<signed char>(color);
    show_palette();
}

void setallpalette(const struct palettetype* palette) {
    if (!ready()) return;
    if (!palette || deep_palette()) {
        fail(grError);
        return;
    }
    const int n = std::min<int>(palette->size, palette_size());
    // A negative colour leaves its entry as it was, so a caller can change some entries and skip
    // the others.
    for (int i = 0; i < n; ++i)
        if (palette->colors[i] >= 0) state().entries[i] = static_cast<signed char>(palette->colors[i] & 63);
    show_palette();
}

void getpalette(struct palettetype* palette) {
    if (!palette) return;
    *palette = palettetype{};
    palette->size = static_cast<unsigned char>(palette_size());
    std::copy(state().entries, state().entries + 16, palette->colors);
}

struct palettetype* getdefaultpalette(void) {
    // Shared by all calls: the next call overwrites what an earlier pointer shows, and the caller
    // must not free it.
    static palettetype p;
    p = standard_palette(state().row ? state().row->palette : Palette::EGA16);
    return &p;
}

// The entries a mode has: all 256 on IBM 8514 modes, set only by setrgbpalette.
int getpalettesize(void) { return deep_palette() ? 256 : palette_size(); }

// In 16-colour modes colornum is a register, not an entry: with the standard palette, colour 6 is
// changed through register 20.
void setrgbpalette(int colornum, int red, int green, int blue) {
    if (!ready()) return;
    State& s = state();
    if (colornum < 0 || colornum > 255) {
        fail(grError);
        return;
    }
    // Six bits a component, as the DAC keeps them; scaled back to the full range.
    auto six = [](int v) { return ((v & 0xFC) | (v & 0xFC) >> 6) & 0xFF; };
    // The low two bits are dropped and refilled from the top two, so 0xFC becomes 0xFF and 0x80
    // becomes 0x82.
    s.registers[colornum] = PSCREEN_RGB(six(red), six(green), six(blue));
    if (deep_palette()) screen_palette_set(colornum, s.registers[colornum]);
    else show_palette();
}
