// Frame counts, under a mutex of their own: the presenting side writes them inside the
// presentation lock, the program waits on them outside it.
#include "screen/frame_stats.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "screen/ticks.h"

namespace pscreen {

namespace {

struct FrameRecord {
    FrameCounts counts;
    uint64_t taken;       // number of the newest frame read by the presenting side
    uint64_t shown_upto;  // number of the newest frame the display showed
    bool taken_unshown;   // the frame taken last waits for the display
    FramePace pace;
    int32_t waiters;  // threads in frame_wait_shown
};

// Frames further apart than this are not one pace.
constexpr int64_t PACE_GAP_US = 250000;

std::mutex record_mutex;
std::condition_variable shown_signal;
FrameRecord record;

}  // namespace

void frame_counts_reset() {
    std::lock_guard<std::mutex> hold(record_mutex);
    record = FrameRecord{};
}

void frame_completed() {
    const uint64_t now = ticks_us();
    std::lock_guard<std::mutex> hold(record_mutex);
    ++record.counts.completed;
    FramePace& p = record.pace;
    const int64_t gap = static_cast<int64_t>(now - p.completed_us);
    // A running mean over a few frames: it follows a change of pace within a handful of them.
    if (p.completed_us == 0 || gap > PACE_GAP_US) p.interval_us = 0;
    else p.interval_us = p.interval_us == 0 ? gap : (p.interval_us * 3 + gap) / 4;
    p.completed_us = now;
}

void frame_taken() {
    std::lock_guard<std::mutex> hold(record_mutex);
    FrameRecord& r = record;
    if (r.counts.completed == r.taken) return;
    r.counts.dropped += r.counts.completed - r.taken - 1;
    // A frame taken earlier and never shown is replaced too.
    if (r.taken_unshown) ++r.counts.dropped;
    r.taken = r.counts.completed;
    r.taken_unshown = true;
}

void frame_shown() {
    {
        std::lock_guard<std::mutex> hold(record_mutex);
        FrameRecord& r = record;
        if (!r.taken_unshown) return;
        r.taken_unshown = false;
        ++r.counts.shown;
        r.shown_upto = r.taken;
        r.counts.last_present_us = ticks_us();
    }
    shown_signal.notify_all();
}

void frame_not_shown() {
    std::lock_guard<std::mutex> hold(record_mutex);
    FrameRecord& r = record;
    if (!r.taken_unshown) return;
    r.taken_unshown = false;
    ++r.counts.dropped;
    // The program waiting for it is told, as for a frame shown: nothing more will come of it.
    r.shown_upto = r.taken;
    shown_signal.notify_all();
}

bool frame_waiting() {
    std::lock_guard<std::mutex> hold(record_mutex);
    return record.counts.completed != record.taken;
}

FramePace frame_pace() {
    std::lock_guard<std::mutex> hold(record_mutex);
    FramePace p = record.pace;
    p.awaited = record.waiters > 0;
    return p;
}

FrameCounts frame_counts() {
    std::lock_guard<std::mutex> hold(record_mutex);
    return record.counts;
}

bool frame_wait_shown(int64_t timeout_us) {
    std::unique_lock<std::mutex> hold(record_mutex);
    const uint64_t target = record.counts.completed;
    if (record.shown_upto >= target) return false;
    ++record.waiters;
    shown_signal.wait_for(hold, std::chrono::microseconds(timeout_us),
                          [&] { return record.shown_upto >= target || record.counts.completed < target; });
    --record.waiters;
    return true;
}

}  // namespace pscreen
