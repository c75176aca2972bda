// The presentation lock's hand-over: turns in the order they were asked for.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "screen/fair_lock.h"

using namespace pscreen;

namespace {

// Waits until count callers wait for the lock; false after a generous deadline.
bool until_waiting(FairLock& lock, int count) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (lock.waiting() != count)
        if (std::chrono::steady_clock::now() > give_up) return false;
        else std::this_thread::yield();
    return true;
}

TEST(FairLock, AHolderThatAsksAgainAtOnceGoesBehindTheWaiters) {
    FairLock lock;
    std::mutex order_guard;
    std::vector<int> order;
    const auto note = [&](int who) {
        std::lock_guard<std::mutex> hold(order_guard);
        order.push_back(who);
    };
    lock.lock();
    std::thread first([&] {
        lock.lock();
        note(1);
        lock.unlock();
    });
    ASSERT_TRUE(until_waiting(lock, 1));
    std::thread second([&] {
        lock.lock();
        note(2);
        lock.unlock();
    });
    ASSERT_TRUE(until_waiting(lock, 2));
    // Released and taken again at once, as a drawing loop does: the waiters come first, in order.
    lock.unlock();
    lock.lock();
    note(0);
    lock.unlock();
    first.join();
    second.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(lock.waiting(), 0);
}

}  // namespace
