// The default window title: the executable's file name without its last dot-suffix.
#include <cstring>

#include "screen/window_title.h"

#include "screen/presentation.h"

namespace pscreen {

char window_title[WINDOW_TITLE_SIZE] = {};

void set_window_title(const char* title) {
    if (!title) title = "";
    size_t len = std::strlen(title);
    if (len > static_cast<size_t>(WINDOW_TITLE_SIZE - 1)) {
        len = WINDOW_TITLE_SIZE - 1;
        // A UTF-8 character cut in two would make the whole title unreadable to the window system.
        while (len > 0 && (static_cast<unsigned char>(title[len]) & 0xC0) == 0x80) --len;
    }
    PresentationLock lock;
    std::memcpy(window_title, title, len);
    window_title[len] = '\0';
    const GraphicsContext* ctx = current_context;
    if (ctx && ctx->driver && ctx->driver->set_title) ctx->driver->set_title(window_title);
}

void title_from_path(const char* path, char* out, int out_size) {
    if (out_size <= 0) return;
    out[0] = '\0';
    if (!path) return;
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    size_t len = std::strlen(name);
    if (const char* dot = std::strrchr(name, '.')) len = static_cast<size_t>(dot - name);
    if (len > static_cast<size_t>(out_size - 1)) len = static_cast<size_t>(out_size - 1);
    std::memcpy(out, name, len);
    out[len] = '\0';
}

const char* program_title() {
    static char title[WINDOW_TITLE_SIZE];
    // The whole path is read: cutting it first would lose the file name of a deeply placed program.
    static char path[4096];
    executable_path(path, sizeof path);
    title_from_path(path, title, sizeof title);
    return title;
}

}  // namespace pscreen
