// The screen saver stays off while the window is open. The server's saver settings are only read,
// never written, so a program killed or cut off leaves the user's desktop as it was.
#include <algorithm>
#include <chrono>
#include <cstdint>

#include "present/x11/window_data_x11.h"
#include "present/x11/x11_saver.h"

namespace pscreen {

namespace {

// The reset interval where the suspend is missing, shortened below a short saver timeout.
constexpr int64_t SAVER_RESET_MS = 30000;

int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Reset the idle timer and plan the next reset well before the saver's timeout runs out.
void reset_idle_timer(Display* display) {
    XResetScreenSaver(display);
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(display, &timeout, &interval, &blanking, &exposures);
    int64_t wait = SAVER_RESET_MS;
    if (timeout > 0 && timeout * int64_t{1000} / 2 < wait) wait = timeout * int64_t{1000} / 2;
    x11.saver_next_reset_ms = now_ms() + wait;
}

}  // namespace

void x11_saver_hold(Display* display) {
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    // The suspend request came with version 1.1 of the extension.
    x11.saver_suspended = XScreenSaverQueryExtension(display, &event_base, &error_base) &&
                          XScreenSaverQueryVersion(display, &major, &minor) &&
                          (major > 1 || (major == 1 && minor >= 1));
    if (x11.saver_suspended) XScreenSaverSuspend(display, True);
    else reset_idle_timer(display);
}

void x11_saver_tick(Display* display) {
    if (x11.saver_suspended || now_ms() < x11.saver_next_reset_ms) return;
    reset_idle_timer(display);
}

int32_t x11_saver_wait_limit(int32_t timeout_ms) {
    if (x11.saver_suspended || x11.saver_next_reset_ms == 0) return timeout_ms;
    const int64_t left = x11.saver_next_reset_ms - now_ms();
    // A wait without limit (a negative time-out) ends when the reset is due.
    return left < 1 ? 1
                    : (timeout_ms < 0 || left < timeout_ms ? static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX))
                                                           : timeout_ms);
}

}  // namespace pscreen
