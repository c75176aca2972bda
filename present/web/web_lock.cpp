// The lock and the yield of the threaded build; web_yield.cpp holds those of the build without threads.
#include "present/web/web_lock.h"

#include "present/window_system.h"

namespace pscreen {

void web_lock_take() { window_state.presentation_lock.lock(); }
void web_lock_release() { window_state.presentation_lock.unlock(); }
void web_yield() {}

}  // namespace pscreen
