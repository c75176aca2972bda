// The retrace wait shared by the input status port and the program's own wait, and the watch that
// replaces a back end's wait that returns at once.
#include "screen/retrace.h"

#include <chrono>

#include "screen/delay.h"
#include "screen/presentation.h"

namespace pscreen {

namespace {

constexpr int32_t HEADLESS_RATE = 60;

// The screen thread's own: every retrace wait runs there.
RetraceWatch watch;

int64_t steady_ns() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

bool retrace_return_keeps_time(RetraceWatch& w, int64_t now_ns, int32_t rate) {
    if (w.untrusted) return false;
    const int64_t half_period = 500000000LL / (rate > 0 ? rate : HEADLESS_RATE);
    // Two real retraces are a refresh apart, however late the program calls.
    const bool quick = w.last_return_ns != 0 && now_ns - w.last_return_ns < half_period;
    w.quick_in_a_row = quick ? w.quick_in_a_row + 1 : 0;
    w.last_return_ns = now_ns;
    if (w.quick_in_a_row >= RETRACE_QUICK_RETURNS) w.untrusted = true;
    return !w.untrusted;
}

void retrace_watch_reset() { watch = RetraceWatch{}; }

void wait_for_retrace() {
    const GraphicsContext* ctx = current_context;
    const int32_t rate = ctx && ctx->refresh_rate > 0 ? ctx->refresh_rate : HEADLESS_RATE;
    const PresentationDriver* driver = ctx ? ctx->driver : nullptr;
    if (driver && driver->wait_retrace && !watch.untrusted) {
        driver->wait_retrace();
        retrace_return_keeps_time(watch, steady_ns(), rate);
        return;
    }
    if (driver && driver->wait_retrace && driver->steady_wait_retrace) driver->steady_wait_retrace();
    else sleep_until_next_refresh(rate);
}

}  // namespace pscreen
