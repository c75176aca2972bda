// The delay rules shared by the graphics and console delays.
#include "screen/delay.h"

#include <chrono>
#include <thread>

void pause_watching(int32_t ms, bool (*key_came)()) {
    using std::chrono::milliseconds;
    if (ms == -1) {
        while (!key_came()) std::this_thread::sleep_for(milliseconds(50));
        return;
    }
    if (ms <= 0) return;
    if (ms >= 100) {
        do {
            if (key_came()) return;
            std::this_thread::sleep_for(milliseconds(50));
            ms -= 50;
        } while (ms > 50);
    }
    std::this_thread::sleep_for(milliseconds(ms));
}
