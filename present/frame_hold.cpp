// The hold of a waiting frame for the program's next one.
#include "present/frame_hold.h"

namespace pscreen {

int64_t frame_hold_until(const RefreshSpan& refresh, int64_t now_ns, int64_t completed_ns, int64_t interval_ns) {
    // A frame finished in this refresh did not wait for it; without the program's pace nothing
    // says a newer one comes.
    if (interval_ns <= 0 || completed_ns >= refresh.start_ns) return 0;
    // A program far faster than the display drops frames whatever is held; a wake-up each refresh
    // to hold one would cost it more than the wait saves.
    if (interval_ns * 4 < (refresh.next_ns - refresh.start_ns) * 3) return 0;
    const int64_t due = completed_ns + interval_ns + HOLD_SLACK_NS;
    if (due > refresh.next_ns - HOLD_MARGIN_NS || now_ns >= due) return 0;
    return due;
}

}  // namespace pscreen
