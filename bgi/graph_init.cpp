// initgraph, closegraph, setgraphmode, restorecrtmode, graphdefaults and the calls that describe
// the driver and its modes.
#include "bgi/graph_init.h"

#include <cstdio>
#include <cstdlib>

#include "bgi/font_files.h"
#include "bgi/palette.h"
#include "bgi/state.h"
#include "bgi/view.h"
#include "pscreen/errors.h"
#include "pscreen/graphics.h"
#include "pscreen/screen.h"

using namespace pscreen::bgi;

namespace pscreen::bgi {

// Opens, switches and closes the graphics screen, and answers questions about drivers and modes.
// initgraph and setgraphmode both go through open_mode, which finds the mode's row, opens the
// screen, records both in the state and lets graphdefaults set the drawing state. Two flags tell
// the phases apart: open while a mode is showing, text_mode after restorecrtmode, when the driver
// is still remembered and setgraphmode can return to graphics. Errors are left in the state's
// result until graphresult collects them.
bool open_mode(int driver, int mode) {
    const ModeRow* row = find_mode(driver, mode);
    if (!row) {
        // Only the yes or no matters here: a driver with rows means the mode was wrong, one
        // without means the driver was. mode merely serves as a place for the two outputs and is
        // not read again.
        fail(mode_range(driver, mode, mode) ? grInvalidMode : grInvalidDriver);
        return false;
    }
    // A row whose screen_mode is 0, such as HERCMONOHI at 720 x 348, has no matching screen mode
    // and is opened by its size.
    const int32_t status = row->screen_mode
                               ? screen_open(row->screen_mode, 0, row->pages, PSCREEN_WINDOWED, 0)
                               : screen_open_size(row->width, row->height, 8, row->pages, PSCREEN_WINDOWED, 0);
    if (status != 0) {
        std::fprintf(stderr, "graphics: %s\n", pscreen_error_text());
        fail(grNotDetected);
        return false;
    }
    State& s = state();
    s.open = true;
    s.text_mode = false;
    s.driver = driver;
    s.mode = mode;
    s.row = row;
    // The window shows pixels square, except the 640 x 200 modes' lines, shown twice.
    s.xasp = row->height == 200 && row->width == 640 ? 5000 : 10000;
    // A 640 x 200 mode thus reports 5000 to 10000, pixels twice as tall as wide; 320 x 200 reports
    // 10000 to 10000.
    s.yasp = 10000;
    // Must follow the assignments above, since it takes the view's size from s.row.
    graphdefaults();
    return true;
}

}  // namespace pscreen::bgi

void detectgraph(int* graphdriver, int* graphmode) {
    if (graphdriver) *graphdriver = VGA;
    if (graphmode) *graphmode = VGAHI;
}

void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver) {
    if (!graphdriver || !graphmode) {
        fail(grError);
        return;
    }
    // Writes the chosen driver and mode back to the caller's variables, which the lines below then
    // read.
    if (*graphdriver == DETECT) detectgraph(graphdriver, graphmode);
    if (state().open) closegraph();
    // Has to come after closegraph, which resets the whole state and would wipe the path.
    state().path = pathtodriver ? pathtodriver : "";
    // On failure the caller's driver variable receives the error code, and graphresult can still
    // report it. On success any older error is cleared.
    if (!open_mode(*graphdriver, *graphmode)) *graphdriver = state().result;
    else state().result = grOk;
}

void closegraph(void) {
    State& s = state();
    if (s.open || s.text_mode) screen_close();
    forget_fonts();
    // Path, driver, mode, drawing settings and a pending error all go, so nothing carries over to
    // the next initgraph.
    s = State{};
}

int graphresult(void) {
    const int code = state().result;
    // Reading clears the error: a second call gives grOk, so a caller that needs the code twice
    // must store it.
    state().result = grOk;
    return code;
}

char* grapherrormsg(int errorcode) {
    // One shared buffer: the next call overwrites the text, so keep a copy if two messages are
    // needed at once.
    static char text[64];
    const char* message = "Unknown error";
    switch (errorcode) {
        case grOk: message = "No error"; break;
        case grNoInitGraph: message = "(BGI) graphics not installed (use initgraph)"; break;
        case grNotDetected: message = "Graphics hardware not detected"; break;
        case grFileNotFound: message = "Device driver file not found"; break;
        case grInvalidDriver: message = "Invalid device driver file"; break;
        case grNoLoadMem: message = "Not enough memory to load driver"; break;
        case grNoScanMem: message = "Out of memory in scan fill"; break;
        case grNoFloodMem: message = "Out of memory in flood fill"; break;
        case grFontNotFound: message = "Font file not found"; break;
        case grNoFontMem: message = "Not enough memory to load font"; break;
        case grInvalidMode: message = "Invalid graphics mode for selected driver"; break;
        case grError: message = "Graphics error"; break;
        case grIOerror: message = "Graphics I/O error"; break;
        case grInvalidFont: message = "Invalid font file"; break;
        case grInvalidFontNum: message = "Invalid font number"; break;
        case grInvalidDeviceNum: message = "Invalid device number"; break;
        case grInvalidVersion: message = "Invalid version number"; break;
        default: break;
    }
    std::snprintf(text, sizeof text, "%s", message);
    return text;
}

void setgraphmode(int mode) {
    State& s = state();
    if (!s.open && !s.text_mode) {
        fail(grNoInitGraph);
        return;
    }
    // Tested before the screen is closed, so an invalid mode leaves the current picture and
    // settings alone.
    if (!find_mode(s.driver, mode)) {
        fail(grInvalidMode);
        return;
    }
    const int driver = s.driver;
    screen_close();
    s.open = false;
    // Set before opening: if open_mode fails, the state is that of text mode with the driver kept,
    // and setgraphmode can be tried again. Success clears the flag.
    s.text_mode = true;
    open_mode(driver, mode);
}

void restorecrtmode(void) {
    State& s = state();
    if (!s.open) return;
    screen_close();
    s.open = false;
    // Driver and row stay in the state, which is what lets setgraphmode reopen a screen without
    // initgraph.
    s.text_mode = true;
}

void graphdefaults(void) {
    if (!ready()) return;
    State& s = state();
    // The corners are inclusive, so 640 x 480 gives 0, 0 to 639, 479.
    s.view = View{0, 0, s.row->width - 1, s.row->height - 1, true};
    s.cp_x = s.cp_y = 0;
    s.color = max_color();
    s.bkcolor = 0;
    s.line_style = SOLID_LINE;
    s.upattern = 0xFFFF;
    s.thickness = NORM_WIDTH;
    s.write_mode = COPY_PUT;
    s.fill_style = SOLID_FILL;
    s.fill_color = max_color();
    // With all bits set, USER_FILL chosen before any setfillpattern fills solid.
    for (uint8_t& row : s.user_pattern) row = 0xFF;
    s.font = DEFAULT_FONT;
    s.direction = HORIZ_DIR;
    s.charsize = 1;
    s.horiz = LEFT_TEXT;
    s.vert = TOP_TEXT;
    s.multx = s.divx = s.multy = s.divy = 1;
    s.active_page = s.visual_page = 0;
    screen_set_pages(0, 0);
    screen_set_color(s.color, 0);
    reset_palette();
    apply_view();
}

int getgraphmode(void) { return ready() ? state().mode : grNoInitGraph; }

int getmaxmode(void) {
    int low = 0, high = 0;
    // mode_range leaves its outputs alone for a driver without rows, so 0 is returned explicitly.
    return mode_range(state().driver, low, high) ? high : 0;
}

char* getmodename(int mode_number) {
    static char name[32];
    // Before initgraph the state has no driver, and the names are then VGA's. An unknown mode
    // gives an empty string.
    const ModeRow* row = find_mode(state().driver ? state().driver : VGA, mode_number);
    std::snprintf(name, sizeof name, "%s", row ? row->name : "");
    return name;
}

char* getdrivername(void) {
    static char name[16];
    std::snprintf(name, sizeof name, "%s", driver_name(state().driver));
    return name;
}

void getmoderange(int graphdriver, int* lomode, int* himode) {
    int low = -1, high = -1;
    // CURRENT_DRIVER stands for the state's driver. An unknown driver gives -1 for both ends.
    if (!mode_range(graphdriver == CURRENT_DRIVER ? state().driver : graphdriver, low, high)) low = high = -1;
    if (lomode) *lomode = low;
    if (himode) *himode = high;
}

int installuserdriver(const char*, int (*)(void)) {
    fail(grError);
    return grError;
}

// The driver is not run or kept; any non-null pointer is answered with VGA's number.
int registerbgidriver(void (*driver)(void)) { return driver ? int{VGA} : int{grInvalidDriver}; }
int registerfarbgidriver(void* driver) { return driver ? int{VGA} : int{grInvalidDriver}; }

unsigned setgraphbufsize(unsigned) { return 4096; }
void* _graphgetmem(unsigned size) { return std::malloc(size); }
void _graphfreemem(void* ptr, unsigned) { std::free(ptr); }

int getmaxx(void) { return state().row ? state().row->width - 1 : 0; }
int getmaxy(void) { return state().row ? state().row->height - 1 : 0; }
int getmaxcolor(void) { return max_color(); }

void getaspectratio(int* xasp, int* yasp) {
    if (xasp) *xasp = state().xasp;
    if (yasp) *yasp = state().yasp;
}

void setaspectratio(int xasp, int yasp) {
    // Refused before either value is stored, so the pair stays positive and never changes by half.
    if (xasp <= 0 || yasp <= 0) {
        fail(grError);
        return;
    }
    state().xasp = xasp;
    state().yasp = yasp;
}
