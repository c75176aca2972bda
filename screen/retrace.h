// Waiting for the display's vertical retrace.
#pragma once

#include <cstdint>

namespace pscreen {

// A back end's retrace wait whose returns come closer together than half a refresh this many times
// in a row does not wait for the display (DirectDraw under Wine, some virtual machines answer at
// once): it is replaced by the back end's steady wait (or a sleep to the next refresh) at the
// display's rate for the rest of the screen.
inline constexpr int32_t RETRACE_QUICK_RETURNS = 8;

// What the program's thread has seen of the back end's retrace wait.
struct RetraceWatch {
    int64_t last_return_ns;  // steady clock; 0 before the first
    int32_t quick_in_a_row;
    bool untrusted;
};

// Notes a return of the back end's wait at now_ns on a display of rate Hz; false once the wait
// has shown that it does not keep time.
bool retrace_return_keeps_time(RetraceWatch& watch, int64_t now_ns, int32_t rate);

// Forgets what was seen (a screen opens).
void retrace_watch_reset();

// Waits for the back end's next retrace; where it reports none, where its wait does not keep time,
// or with no screen open, for one period of the screen's refresh rate, 60 Hz when it has none.
void wait_for_retrace();

}  // namespace pscreen
