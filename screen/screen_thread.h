// The thread a screen belongs to. Its record, pages and lock bits are written without a lock by
// the thread that opened it; the few input reads that other threads may make take the
// presentation lock themselves (InputLock in screen/presentation.h).
#pragma once

namespace pscreen {

// Makes the calling thread the screen's: the open calls it before building anything.
void claim_screen_thread();
// No thread owns a screen any more: the close calls it once the screen is gone.
void release_screen_thread();
// True when no screen is open (any thread may then call, one at a time) or the calling thread
// opened the screen that is.
bool on_screen_thread();
// For an operation that belongs to the screen's thread: true, with the error text naming call,
// when another thread makes it while a screen is open; the operation then does nothing.
bool refused_off_screen_thread(const char* call);

}  // namespace pscreen
