// The sound thread's priority, raised by each platform as far as the process may: a thread that
// waits a few milliseconds for the processor on a loaded machine lets the device run dry.
#pragma once

namespace pscreen {

// Called by the sound thread itself when it starts; does nothing where nothing is allowed.
void raise_sound_thread_priority();

}  // namespace pscreen
