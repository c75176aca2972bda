// The presentation lock of the browser back end, and the program's way of giving the page its turn.
#pragma once

namespace pscreen {

// With threads, the window state's presentation lock; without, nothing (one thread alone runs).
void web_lock_take();
void web_lock_release();

// Whether the page may stop asking for frames while nothing changes (the threaded build).
bool web_page_may_idle();

// Holds the lock for a scope, on either side.
class WebLock {
public:
    WebLock() { web_lock_take(); }
    ~WebLock() { web_lock_release(); }
    WebLock(const WebLock&) = delete;
    WebLock& operator=(const WebLock&) = delete;
};

// Called by the program's thread at flip, key_hit, key_poll and pause_ms, without the lock: in the
// build without threads it gives the page its turn (events, frames) at least every
// WEB_YIELD_INTERVAL_MS of the program's running; with threads the page has its own, and it does nothing.
inline constexpr double WEB_YIELD_INTERVAL_MS = 8;
void web_yield();

}  // namespace pscreen
