// The screen's thread, kept as an atomic identity so that a call from any thread can tell
// whether it is the screen's without touching the screen record, and the record's guard.
#include "screen/screen_thread.h"

#include <atomic>
#include <shared_mutex>
#include <thread>

#include "screen/error_text.h"

namespace pscreen {

namespace {
// The default identity (no thread) while no screen is open.
std::atomic<std::thread::id> screen_owner{};

// Shared by the any-thread calls of other threads, held alone by an open or a close.
std::shared_mutex record_guard;
thread_local int record_changes = 0;  // ScreenRecordChange holds open on this thread
}  // namespace

void claim_screen_thread() { screen_owner.store(std::this_thread::get_id(), std::memory_order_release); }

void release_screen_thread() { screen_owner.store(std::thread::id{}, std::memory_order_release); }

bool on_screen_thread() {
    const std::thread::id owner = screen_owner.load(std::memory_order_acquire);
    return owner == std::thread::id{} || owner == std::this_thread::get_id();
}

bool refused_off_screen_thread(const char* call) {
    if (on_screen_thread()) return false;
    set_error_text(1, "%s was called from a thread other than the one that opened the screen", call);
    return true;
}

AnyThreadCall::AnyThreadCall() : shared_(screen_owner.load(std::memory_order_acquire) != std::this_thread::get_id()) {
    if (shared_) record_guard.lock_shared();
}

AnyThreadCall::~AnyThreadCall() {
    if (shared_) record_guard.unlock_shared();
}

ScreenRecordChange::ScreenRecordChange() {
    if (record_changes++ == 0) record_guard.lock();
}

ScreenRecordChange::~ScreenRecordChange() {
    if (--record_changes == 0) record_guard.unlock();
}

}  // namespace pscreen
