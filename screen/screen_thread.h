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

// Held for the whole of a call that any thread may make (key_hit, key_poll, key_held,
// screen_read_mouse). On a thread other than the screen's it shares the record's guard, which an
// open or a close holds alone while it builds or frees the record and switches the operations:
// such a call sees a whole screen or none, never one being freed. On the screen's own thread it
// does nothing.
class AnyThreadCall {
public:
    AnyThreadCall();
    ~AnyThreadCall();
    AnyThreadCall(const AnyThreadCall&) = delete;
    AnyThreadCall& operator=(const AnyThreadCall&) = delete;

private:
    bool shared_;
};

// Held by the open and the close (on the screen's thread) while they change the record; nested
// holds on the same thread (a failed open closes) take the guard once.
class ScreenRecordChange {
public:
    ScreenRecordChange();
    ~ScreenRecordChange();
    ScreenRecordChange(const ScreenRecordChange&) = delete;
    ScreenRecordChange& operator=(const ScreenRecordChange&) = delete;
};

}  // namespace pscreen
