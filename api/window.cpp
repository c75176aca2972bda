// The public title and display-mode operations.
#include <cstdlib>

#include "pscreen/window.h"
#include "screen/driver_choice.h"
#include "screen/window_title.h"
#include "screen/screen_thread.h"

using namespace pscreen;

// Sets the window title and hands out lists of display modes. A list is owned by the caller, who
// gives it back through screen_free_modes.
void screen_set_title(const char* title) {
    if (refused_off_screen_thread("screen_set_title")) return;
    set_window_title(title);
}

int32_t* screen_list_modes(int32_t depth, int32_t* count) {
    int32_t unused = 0;
    // Lets the rest write the count without testing for null.
    if (!count) count = &unused;
    *count = 0;
    if (refused_off_screen_thread("screen_list_modes")) return nullptr;
    // The back end showing the screen, else the first of the platform's that can list modes.
    const PresentationDriver* driver = current_context ? current_context->driver : nullptr;
    if (!driver || !driver->list_modes) {
        // Drops an open screen's driver that cannot list modes, so the search starts afresh.
        driver = nullptr;
        for (const PresentationDriver* d : driver_list())
            if (d->list_modes) {
                driver = d;
                break;
            }
    }
    if (!driver) return nullptr;
    int32_t* modes = driver->list_modes(depth, count);
    // An empty list is freed here, so a null result and a count of 0 go together.
    if (!modes || *count <= 0) {
        std::free(modes);
        *count = 0;
        return nullptr;
    }
    return modes;
}

void screen_free_modes(int32_t* modes) { std::free(modes); }
