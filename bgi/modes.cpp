// The table of BGI's drivers and modes. Every mode has at least two pages: a PC's VGAHI has one,
// but a window costs nothing for a second and page-flipping programs then work everywhere.
#include "bgi/modes.h"

#include "pscreen/graphics.h"
#include "pscreen/screen.h"

namespace pscreen::bgi {
namespace {

// Holds every driver and mode pair the library offers and answers lookups in it. find_mode gives
// the row that open_mode uses to open a screen, mode_range gives the span of a driver's modes, and
// driver_name maps a number to text. A screen_mode of 0 means that no ready-made screen mode fits
// and the window is opened by width and height. The colours are entered per row, not derived from
// the screen mode: EGAHI has 16 and EGA64HI 4 on the same one.
constexpr ModeRow MODES[] = {
    {.driver = CGA,
     .mode = CGAC0,
     .name = "320 x 200 CGA C0",
     .width = 320,
     .height = 200,
     .colours = 4,
     .pages = 2,
     .screen_mode = PSCREEN_MODE_320X200X2,
     .palette = Palette::CGA0},
    {CGA, CGAC1, "320 x 200 CGA C1", 320, 200, 4, 2, PSCREEN_MODE_320X200X2, Palette::CGA1},
    {CGA, CGAC2, "320 x 200 CGA C2", 320, 200, 4, 2, PSCREEN_MODE_320X200X2, Palette::CGA2},
    {CGA, CGAC3, "320 x 200 CGA C3", 320, 200, 4, 2, PSCREEN_MODE_320X200X2, Palette::CGA3},
    {CGA, CGAHI, "640 x 200 CGA", 640, 200, 2, 2, PSCREEN_MODE_640X200X1, Palette::MONO},
    {MCGA, MCGAC0, "320 x 200 MCGA C0", 320, 200, 4, 2, PSCREEN_MODE_320X200X2, Palette::CGA0},
    {MCGA, MCGAC1, "320 x 200 MCGA C1", 320, 200, 4, 2, PSCREEN_MODE_320X200X2, Palette::CGA1},
    {MCGA, MCGAC2, "320 x 200 MCGA C2", 320, 200, 4, 2, PSCREEN_MODE_320X200X2, Palette::CGA2},
    {MCGA, MCGAC3, "320 x 200 MCGA C3", 320, 200, 4, 2, PSCREEN_MODE_320X200X2, Palette::CGA3},
    {MCGA, MCGAMED, "640 x 200 MCGA", 640, 200, 2, 2, PSCREEN_MODE_640X200X1, Palette::MONO},
    {MCGA, MCGAHI, "640 x 480 MCGA", 640, 480, 2, 2, PSCREEN_MODE_640X480X1, Palette::MONO},
    {EGA, EGALO, "640 x 200 EGA", 640, 200, 16, 4, PSCREEN_MODE_640X200X4, Palette::EGA16},
    {EGA, EGAHI, "640 x 350 EGA", 640, 350, 16, 2, PSCREEN_MODE_640X350X4, Palette::EGA16},
    {EGA64, EGA64LO, "640 x 200 EGA64", 640, 200, 16, 2, PSCREEN_MODE_640X200X4, Palette::EGA16},
    {EGA64, EGA64HI, "640 x 350 EGA64", 640, 350, 4, 2, PSCREEN_MODE_640X350X4, Palette::EGA16},
    {EGAMONO, EGAMONOHI, "640 x 350 EGA MONO", 640, 350, 2, 2, PSCREEN_MODE_640X350X1, Palette::MONO},
    {IBM8514, IBM8514LO, "640 x 480 8514", 640, 480, 256, 2, PSCREEN_MODE_640X480X8, Palette::VGA256},
    {IBM8514, IBM8514HI, "1024 x 768 8514", 1024, 768, 256, 2, PSCREEN_MODE_1024X768X8, Palette::VGA256},
    {HERCMONO, HERCMONOHI, "720 x 348 HERCULES", 720, 348, 2, 2, 0, Palette::MONO},
    {ATT400, ATT400C0, "320 x 200 ATT C0", 320, 200, 4, 2, PSCREEN_MODE_320X200X2, Palette::CGA0},
    {ATT400, ATT400C1, "320 x 200 ATT C1", 320, 200, 4, 2, PSCREEN_MODE_320X200X2, Palette::CGA1},
    {ATT400, ATT400C2, "320 x 200 ATT C2", 320, 200, 4, 2, PSCREEN_MODE_320X200X2, Palette::CGA2},
    {ATT400, ATT400C3, "320 x 200 ATT C3", 320, 200, 4, 2, PSCREEN_MODE_320X200X2, Palette::CGA3},
    {ATT400, ATT400MED, "640 x 200 ATT", 640, 200, 2, 2, PSCREEN_MODE_640X200X1, Palette::MONO},
    {ATT400, ATT400HI, "640 x 400 ATT", 640, 400, 2, 2, PSCREEN_MODE_640X400X8, Palette::MONO},
    {VGA, VGALO, "640 x 200 VGA", 640, 200, 16, 4, PSCREEN_MODE_640X200X4, Palette::EGA16},
    {VGA, VGAMED, "640 x 350 VGA", 640, 350, 16, 2, PSCREEN_MODE_640X350X4, Palette::EGA16},
    {VGA, VGAHI, "640 x 480 VGA", 640, 480, 16, 2, PSCREEN_MODE_640X480X4, Palette::EGA16},
    {PC3270, PC3270HI, "720 x 350 PC 3270", 720, 350, 2, 2, 0, Palette::MONO},
};

// Indexed by driver number, so the order must follow the driver constants; the empty first entry
// covers 0, which is DETECT and no real driver.
constexpr const char* DRIVER_NAMES[] = {"",        "CGA",      "MCGA",   "EGA", "EGA64", "EGAMONO",
                                        "IBM8514", "HERCMONO", "ATT400", "VGA", "PC3270"};

}  // namespace

// Driver and mode must both match, since mode numbers repeat between drivers. The row lies in the
// static table, so the state can hold the pointer for as long as it likes; null means there is no
// such pair.
const ModeRow* find_mode(int driver, int mode) {
    for (const ModeRow& row : MODES)
        if (row.driver == driver && row.mode == mode) return &row;
    return nullptr;
}

bool mode_range(int driver, int& low, int& high) {
    bool found = false;
    for (const ModeRow& row : MODES) {
        // Rows of other drivers are passed over, so a driver's rows need not stand together or in
        // order of mode.
        if (row.driver != driver) continue;
        // found makes the first matching row replace whatever the caller passed in. Without it, a
        // low that came in as 0 would stay 0 for a driver whose one mode is 3. For VGA the three
        // rows give low 0 and high 2.
        low = found && low < row.mode ? low : row.mode;
        high = found && high > row.mode ? high : row.mode;
        found = true;
    }
    // When false, low and high are untouched, so callers set their own fallback or test the
    // result.
    return found;
}

// The bounds guard the array index; 0, negative numbers and numbers above PC3270 give an empty
// string, never null, so the result can go straight to a %s.
const char* driver_name(int driver) { return driver >= 1 && driver <= PC3270 ? DRIVER_NAMES[driver] : ""; }

}  // namespace pscreen::bgi
