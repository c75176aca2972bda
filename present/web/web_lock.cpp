// The lock and the yield of the threaded build; web_yield.cpp holds those of the build without threads.
#include "present/web/web_lock.h"

#include <emscripten/threading.h>

#include "present/web/window_data_web.h"
#include "present/window_system.h"

namespace pscreen {

void web_lock_take() { window_state.presentation_lock.lock(); }
void web_lock_release() {
    // An idle page waits for this word; what was marked under this hold is work for it.
    const bool wake = web_page_has_work();
    if (wake) {
        web.frame.idle = 0;
        __atomic_store_n(&web.frame.wake, 1, __ATOMIC_SEQ_CST);
    }
    window_state.presentation_lock.unlock();
    if (wake) emscripten_futex_wake(&web.frame.wake, 1);
}

bool web_page_may_idle() { return true; }
void web_yield() {}

}  // namespace pscreen
