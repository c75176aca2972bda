// The sound thread's priority, raised by each platform as far as the process may: a thread that
// waits a few milliseconds for the processor on a loaded machine lets the device run dry.
#pragma once

#include <thread>

namespace pscreen {

// Called by the sound thread itself when it starts; does nothing where nothing is allowed.
void raise_sound_thread_priority();

// Starts the sound thread with every signal blocked in it (and in the threads it starts), so a
// signal sent to the process reaches the program's own threads and their handlers, never ours.
std::thread start_sound_thread(void (*run)());

// The thread's name where the platform names threads (at most 15 characters).
inline constexpr const char* SOUND_THREAD_NAME = "pscreen sound";

}  // namespace pscreen
