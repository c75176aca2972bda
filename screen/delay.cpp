// The delay rules shared by the graphics and console delays.
#include "screen/delay.h"

#include <chrono>
#include <thread>

namespace pscreen {

void pause_watching(int32_t ms, bool (*key_came)(), void (*sleep_ms)(int32_t ms)) {
    const auto sleep = [sleep_ms](int32_t span) {
        if (sleep_ms) sleep_ms(span);
        else std::this_thread::sleep_for(std::chrono::milliseconds(span));
    };
    if (ms == -1) {
        while (!key_came()) sleep(50);
        return;
    }
    if (ms <= 0) return;
    if (ms >= 100) {
        do {
            if (key_came()) return;
            sleep(50);
            ms -= 50;
        } while (ms > 50);
    }
    sleep(ms);
}

void pause_exactly(int32_t ms, void (*sleep_ms)(int32_t ms)) {
    using clock = std::chrono::steady_clock;
    if (ms <= 0) return;
    const clock::time_point end = clock::now() + std::chrono::milliseconds(ms);
    for (clock::time_point now = clock::now(); now < end; now = clock::now()) {
        // Whole milliseconds, rounded up, so the last slice cannot fall short.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
        sleep_ms(static_cast<int32_t>(left < 50 ? left : 50));
    }
}

int64_t next_refresh_ns(int64_t now_ns, int32_t rate) {
    constexpr int64_t SECOND = 1000000000;
    if (rate < 1 || rate > 1000) rate = 60;
    if (now_ns < 0) now_ns = 0;
    // Whole seconds and the refresh within the second apart, so nothing overflows on any clock.
    const int64_t seconds = now_ns / SECOND, within = now_ns % SECOND;
    const int64_t index = within * rate / SECOND + 1;
    return seconds * SECOND + (index * SECOND + rate - 1) / rate;
}

void sleep_until_next_refresh(int32_t rate) {
    using clock = std::chrono::steady_clock;
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(clock::now().time_since_epoch()).count();
    const clock::time_point tick(std::chrono::nanoseconds(next_refresh_ns(now, rate)));
    // Some platforms' sleeps end a little early; one that ended before the tick would make the next
    // wait aim at the same tick and end at once.
    while (clock::now() < tick) std::this_thread::sleep_until(tick);
}

}  // namespace pscreen
