// The lock handed over in turn: a ticket per caller, served in order.
#include "screen/fair_lock.h"

namespace pscreen {

void FairLock::lock() {
    std::unique_lock<std::mutex> hold(guard_);
    const uint64_t ticket = next_ticket_++;
    if (ticket == serving_) return;
    ++waiting_;
    turn_.wait(hold, [&] { return serving_ == ticket; });
    --waiting_;
}

void FairLock::unlock() {
    bool wake;
    {
        std::lock_guard<std::mutex> hold(guard_);
        ++serving_;
        wake = waiting_ > 0;
    }
    // Every waiter looks at the turn; only the next ticket goes on.
    if (wake) turn_.notify_all();
}

int FairLock::waiting() {
    std::lock_guard<std::mutex> hold(guard_);
    return waiting_;
}

}  // namespace pscreen
