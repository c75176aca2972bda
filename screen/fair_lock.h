// A lock handed over in the order it was asked for: a thread that releases it and asks again at
// once goes behind the threads already waiting, so a program that holds the lock in a loop cannot
// keep the presenting thread out.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace pscreen {

class FairLock {
public:
    // Waits for this caller's turn; turns come in the order of the calls.
    void lock();
    // Hands the lock to the caller that asked next, if any.
    void unlock();
    // How many callers wait for their turn now (for tests and diagnostics).
    int waiting();

private:
    std::mutex guard_;
    std::condition_variable turn_;
    uint64_t next_ticket_ = 0;
    uint64_t serving_ = 0;
    int waiting_ = 0;
};

}  // namespace pscreen
