// The choice of presentation back end, with its passes and full-screen toggling.
#include <cstdlib>
#include <cstring>

#include "present/driver.h"
#include "screen/graphics_context.h"
#include "screen/screen.h"

namespace {

// Finds a presentation driver that can start for the current screen and records it in the context.
// choose_driver fills an empty window title first, since start receives it, then handles the two
// null-driver cases, and only then tries the drivers of driver_list in order until a start returns
// 0. A non-empty replaced_list takes the place of the platform's list.
std::span<const PresentationDriver* const> replaced_list;

bool same_name(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char ca = *a, cb = *b;
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb - 'A' + 'a');
        if (ca != cb) return false;
        if (ca == '\0') return true;
    }
}

}  // namespace

// Each platform's back-end folder defines its ordered list.
extern const std::span<const PresentationDriver* const> DRIVER_LIST;

std::span<const PresentationDriver* const> driver_list() {
    return replaced_list.empty() ? DRIVER_LIST : replaced_list;
}

// The span does not copy its elements, so the caller's array must outlive its use here. An empty
// span brings DRIVER_LIST back.
void set_driver_list(std::span<const PresentationDriver* const> list) { replaced_list = list; }

int32_t choose_driver(int32_t flags, int32_t refresh_rate) {
    GraphicsContext* ctx = current_context;
    if (!ctx) return -1;
    if (window_title[0] == '\0') {
        std::strncpy(window_title, program_title(), WINDOW_TITLE_SIZE - 1);
        // strncpy writes no terminator when the title fills the space.
        window_title[WINDOW_TITLE_SIZE - 1] = '\0';
    }
    if (flags == SCREEN_NO_WINDOW) {
        ctx->driver = &NULL_DRIVER;
        return 0;
    }
    const char* setting = std::getenv(DRIVER_ENV);
    if (setting && same_name(setting, "null")) {
        ctx->driver = &NULL_DRIVER;
        return 0;
    }
    const int32_t w = ctx->width, h = ctx->height * ctx->line_multiplier, d = ctx->depth;
    const auto list = driver_list();
    for (int passes = setting ? 4 : 2; passes > 0; --passes) {
        // Two tries per driver: k = 0 is driver 0 at the requested refresh rate, k = 1 the same
        // driver with rate 0, k = 2 driver 1.
        for (size_t k = 0; k / 2 < list.size(); ++k) {
            const PresentationDriver* drv = list[k / 2];
            if (setting && passes % 2 == 0 && !same_name(drv->name, setting)) continue;
            if (!drv->start) continue;
            if (drv->start(window_title, w, h, d, k % 2 == 0 ? refresh_rate : 0, flags) == 0) {
                ctx->driver = drv;
                return 0;
            }
            // A failed start is followed by stop before the next try, so stop must cope with a
            // partial start.
            if (drv->stop) drv->stop();
        }
        if (!setting || passes == 2) flags ^= SCREEN_FULLSCREEN;
    }
    return -1;
}
