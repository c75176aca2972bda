// The display pacer: which refresh it is, by a clock that is checked before it is believed, and
// whether a present step may run in it.
#include "present/display_pacer.h"

#include <climits>

namespace pscreen {

namespace {

constexpr int32_t UNKNOWN_RATE = 60;
constexpr int64_t SECOND_NS = 1000000000LL;
// Where the settings tell no rate, readings between these rates are believed.
constexpr int64_t SHORTEST_PERIOD_NS = SECOND_NS / 360;
constexpr int64_t LONGEST_PERIOD_NS = SECOND_NS / 20;

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// A reading is believed when its period fits the display's rate (half to twice it, any plausible
// one where the rate is unknown) and its vertical blank is recent and not ahead by a refresh.
bool plausible(const DisplayPacer& p, int64_t now_ns, const VblankReading& r) {
    if (!r.valid) return false;
    const int64_t shortest = p.rate_known ? p.steady_period_ns / 2 : SHORTEST_PERIOD_NS;
    const int64_t longest = p.rate_known ? p.steady_period_ns * 2 : LONGEST_PERIOD_NS;
    if (r.period_ns < shortest || r.period_ns > longest) return false;
    return r.vblank_ns <= now_ns + r.period_ns && now_ns - r.vblank_ns <= PACER_STALE_NS;
}

int32_t ceil_ms(int64_t ns) {
    const int64_t ms = (ns + 999999) / 1000000;
    return ms < 1 ? 1 : ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms);
}

}  // namespace

DisplayPacer display_pacer(int32_t rate_hz) {
    DisplayPacer p{};
    p.rate_known = rate_hz > 0;
    p.steady_period_ns = SECOND_NS / (p.rate_known && rate_hz <= 1000 ? rate_hz : UNKNOWN_RATE);
    p.stepped_in = INT64_MIN;
    p.shown_in = INT64_MIN;
    return p;
}

RefreshSpan pacer_refresh(DisplayPacer& p, int64_t now_ns, const VblankReading& reading) {
    if (!p.clock_untrusted) {
        if (plausible(p, now_ns, reading)) {
            p.bad_in_a_row = 0;
            const int64_t start =
                reading.vblank_ns + floor_div(now_ns - reading.vblank_ns, reading.period_ns) * reading.period_ns;
            return RefreshSpan{start, start + reading.period_ns, true};
        }
        if (++p.bad_in_a_row >= PACER_BAD_READINGS) p.clock_untrusted = true;
    }
    const int64_t start = floor_div(now_ns, p.steady_period_ns) * p.steady_period_ns;
    return RefreshSpan{start, start + p.steady_period_ns, false};
}

// A refresh is a new one when it starts nearly a whole refresh after the one first seen: a clock's
// blank, read again, may move by a little, or a clock may name a blank at every look; neither lets
// a second step into one refresh.
bool same_refresh(int64_t start, int64_t first_seen, const RefreshSpan& span) {
    if (first_seen == INT64_MIN) return false;
    const int64_t period = span.next_ns - span.start_ns;
    return start - first_seen < period - period / 8;
}

int32_t pacer_wait_ms(DisplayPacer& p, int64_t now_ns, const VblankReading& reading, uint64_t completed) {
    const RefreshSpan span = pacer_refresh(p, now_ns, reading);
    if (!same_refresh(span.start_ns, p.stepped_in, span)) return 0;
    if (!same_refresh(span.start_ns, p.shown_in, span) && completed != p.completed_at_step) return 0;
    return ceil_ms(span.next_ns - now_ns);
}

void pacer_stepped(DisplayPacer& p, int64_t now_ns, const VblankReading& reading, uint64_t completed, bool put_frame) {
    const RefreshSpan span = pacer_refresh(p, now_ns, reading);
    // A later step in the same refresh keeps the refresh's start as first seen.
    if (!same_refresh(span.start_ns, p.stepped_in, span)) p.stepped_in = span.start_ns;
    p.completed_at_step = completed;
    if (put_frame) p.shown_in = p.stepped_in;
}

}  // namespace pscreen
