// The drivers' modes as rows: BGI's resolution, colours and pages, and the pscreen screen each
// opens.
#pragma once

#include <cstdint>

namespace pscreen::bgi {

// How a mode's palette starts: the sixteen EGA colours, a CGA palette, black and white, or the
// 256-colour screen's own.
enum class Palette { EGA16, CGA0, CGA1, CGA2, CGA3, MONO, VGA256 };

struct ModeRow {
    int driver;
    int mode;
    const char* name;
    int32_t width, height;
    int colours;
    int pages;
    int32_t screen_mode;  // a pscreen mode, or 0: opened by size at depth 8
    Palette palette;
};

// The row of driver's mode; null when there is none.
const ModeRow* find_mode(int driver, int mode);
// The driver's lowest and highest mode; false when the driver is none.
bool mode_range(int driver, int& low, int& high);
// The driver's name as getdrivername gives it ("" for none).
const char* driver_name(int driver);

}  // namespace pscreen::bgi
