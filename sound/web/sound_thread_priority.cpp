// In the browser a worker's priority is the browser's to choose.
#include "sound/thread_priority.h"

namespace pscreen {

void raise_sound_thread_priority() {}

}  // namespace pscreen
