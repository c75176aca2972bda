// In the browser a worker's priority is the browser's to choose.
#include "sound/thread_priority.h"

namespace pscreen {

void raise_sound_thread_priority() {}

// A page's workers get no signals.
std::thread start_sound_thread(void (*run)()) { return std::thread(run); }

}  // namespace pscreen
