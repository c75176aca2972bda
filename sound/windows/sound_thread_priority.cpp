// On Windows: the time-critical priority that audio threads are given.
#include <windows.h>

#include "sound/thread_priority.h"

namespace pscreen {

void raise_sound_thread_priority() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL); }

// Windows sends no signals to threads of its choosing.
std::thread start_sound_thread(void (*run)()) { return std::thread(run); }

}  // namespace pscreen
