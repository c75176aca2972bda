// The retrace wait shared by the input status port and the program's own wait.
#include "screen/retrace.h"

#include "screen/delay.h"
#include "screen/presentation.h"

namespace pscreen {

namespace {
constexpr int32_t HEADLESS_RATE = 60;
}  // namespace

void wait_for_retrace() {
    const GraphicsContext* ctx = current_context;
    if (ctx && ctx->driver && ctx->driver->wait_retrace) {
        ctx->driver->wait_retrace();
        return;
    }
    const int32_t rate = ctx && ctx->refresh_rate > 0 ? ctx->refresh_rate : HEADLESS_RATE;
    sleep_until_next_refresh(rate);
}

}  // namespace pscreen
