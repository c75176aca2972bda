// The build without threads (-sASYNCIFY): the program runs on the browser's main thread and must
// let the page run. Every sleep of the program (the library's pauses and key waits, a program's
// own usleep or nanosleep) hands the thread back to the browser for its time, and the key and
// flip calls hand it back once WEB_YIELD_INTERVAL_MS have passed since the last time, so a loop
// that never pauses still shows its frames and sees its keys.
#include <emscripten.h>
#include <time.h>

#include <cerrno>

#include "present/web/web_lock.h"

namespace pscreen {

namespace {
double last_yield_ms = 0;
}  // namespace

void web_lock_take() {}
void web_lock_release() {}
// Without shared memory the page cannot wait on a word of the module's: it keeps its frames.
bool web_page_may_idle() { return false; }

void web_yield() {
    const double now = emscripten_get_now();
    if (now - last_yield_ms < WEB_YIELD_INTERVAL_MS) return;
    emscripten_sleep(0);
    last_yield_ms = emscripten_get_now();
}

// The C library's sleep would wait without returning to the browser, which then freezes.
extern "C" int nanosleep(const struct timespec* request, struct timespec* remaining) {
    if (!request || request->tv_sec < 0 || request->tv_nsec < 0 || request->tv_nsec >= 1000000000L) {
        errno = EINVAL;
        return -1;
    }
    const double ms = static_cast<double>(request->tv_sec) * 1000.0 + static_cast<double>(request->tv_nsec) / 1e6;
    emscripten_sleep(static_cast<unsigned int>(ms + 0.5));
    last_yield_ms = emscripten_get_now();
    if (remaining) *remaining = timespec{};
    return 0;
}

}  // namespace pscreen
