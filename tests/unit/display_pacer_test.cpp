// The display pacer on a fake clock: one frame per refresh, on the display clock's refreshes where
// that clock keeps time and on a steady grid otherwise; frames at or below the display's rate all
// reach the window, faster ones leave the newest.
#include <gtest/gtest.h>

#include <cstdint>

#include "present/display_pacer.h"

using namespace pscreen;

namespace {

constexpr int64_t MS = 1000000;
constexpr int64_t SECOND = 1000 * MS;
constexpr int64_t PERIOD_60 = SECOND / 60;

const VblankReading NO_CLOCK{};

// A compositor clock at 60 Hz whose blanks fall offset ns after the steady grid's.
VblankReading clock_at(int64_t now, int64_t offset) {
    const int64_t last = (now - offset) / PERIOD_60 * PERIOD_60 + offset;
    return VblankReading{true, last, PERIOD_60};
}

TEST(DisplayPacer, OneFramePerRefreshOnTheSteadyGrid) {
    DisplayPacer p = display_pacer(60);
    const int64_t t = 100 * PERIOD_60 + 3 * MS;  // 3 ms into a refresh
    EXPECT_EQ(pacer_wait_ms(p, t, NO_CLOCK, 1), 0) << "the first step of a refresh";
    pacer_stepped(p, t, NO_CLOCK, 1, true);
    // The frame is in the window: the next waits for the next refresh, 13.67 ms on (rounded up).
    EXPECT_EQ(pacer_wait_ms(p, t, NO_CLOCK, 2), 14);
    EXPECT_EQ(pacer_wait_ms(p, t + 13 * MS, NO_CLOCK, 2), 1);
    EXPECT_EQ(pacer_wait_ms(p, 101 * PERIOD_60, NO_CLOCK, 2), 0) << "the next refresh";
}

TEST(DisplayPacer, AStepThatShowedNothingLetsAFrameFinishedLaterThrough) {
    DisplayPacer p = display_pacer(60);
    const int64_t t = 50 * PERIOD_60 + MS;
    pacer_stepped(p, t, NO_CLOCK, 7, false);  // a poll of the keys, nothing new
    EXPECT_EQ(pacer_wait_ms(p, t, NO_CLOCK, 7), 16) << "nothing new: the next refresh's poll";
    EXPECT_EQ(pacer_wait_ms(p, t + 2 * MS, NO_CLOCK, 8), 0) << "a frame came";
    pacer_stepped(p, t + 2 * MS, NO_CLOCK, 8, true);
    EXPECT_EQ(pacer_wait_ms(p, t + 2 * MS, NO_CLOCK, 9), 14) << "shown: until the next refresh";
}

TEST(DisplayPacer, FollowsTheClocksBlanksWhereTheyKeepTime) {
    DisplayPacer p = display_pacer(60);
    const int64_t offset = 5 * MS;
    const int64_t t = 200 * PERIOD_60 + 6 * MS;  // 1 ms after the clock's blank
    pacer_stepped(p, t, clock_at(t, offset), 1, true);
    // Until the clock's next blank (15.67 ms on), not the grid's (10.67).
    EXPECT_EQ(pacer_wait_ms(p, t, clock_at(t, offset), 2), 16);
    const int64_t blank = 201 * PERIOD_60 + offset;
    EXPECT_NE(pacer_wait_ms(p, blank - MS / 10, clock_at(blank - MS / 10, offset), 2), 0);
    EXPECT_EQ(pacer_wait_ms(p, blank, clock_at(blank, offset), 2), 0);
    EXPECT_FALSE(p.clock_untrusted);
}

TEST(DisplayPacer, ReadingsThatCannotBeTheDisplaysAreRefused) {
    const int64_t t = 300 * PERIOD_60 + 4 * MS;
    struct Case {
        const char* what;
        int32_t rate;
        VblankReading reading;
        bool believed;
    };
    const Case cases[] = {
        {"a reading at the rate", 60, {true, t - 2 * MS, PERIOD_60}, true},
        {"no answer", 60, {false, t - 2 * MS, PERIOD_60}, false},
        {"a period far shorter than the rate's", 60, {true, t - MS / 2, MS}, false},
        {"a period far longer than the rate's", 60, {true, t - 2 * MS, 50 * MS}, false},
        {"144 Hz where the rate is unknown", 0, {true, t - 2 * MS, SECOND / 144}, true},
        {"1000 Hz where the rate is unknown", 0, {true, t - MS / 2, MS}, false},
        {"a blank two seconds old", 60, {true, t - 2 * SECOND, PERIOD_60}, false},
        {"a blank two refreshes ahead", 60, {true, t + 2 * PERIOD_60, PERIOD_60}, false},
    };
    for (const Case& c : cases) {
        DisplayPacer p = display_pacer(c.rate);
        EXPECT_EQ(pacer_refresh(p, t, c.reading).from_clock, c.believed) << c.what;
    }
}

TEST(DisplayPacer, AClockRefusedAgainAndAgainIsNotAskedAgain) {
    DisplayPacer p = display_pacer(60);
    const int64_t t = 400 * PERIOD_60;
    for (int32_t i = 0; i < PACER_BAD_READINGS - 1; ++i) pacer_refresh(p, t, VblankReading{});
    EXPECT_TRUE(pacer_refresh(p, t, clock_at(t, MS)).from_clock) << "one good reading starts the count again";
    for (int32_t i = 0; i < PACER_BAD_READINGS; ++i) pacer_refresh(p, t, VblankReading{});
    EXPECT_TRUE(p.clock_untrusted);
    EXPECT_FALSE(pacer_refresh(p, t, clock_at(t, MS)).from_clock);
}

// A clock that reports a blank at every look, or whose blank moves a little between looks, names a
// new refresh each time: neither lets more than one step a refresh through.
TEST(DisplayPacer, AClockThatMovesItsBlankStillPacesOneFrameARefresh) {
    struct Case {
        const char* what;
        int64_t (*blank)(int64_t now, int32_t look);
    };
    const Case cases[] = {
        {"a blank at every look", [](int64_t now, int32_t) { return now; }},
        {"a blank that moves by microseconds",
         [](int64_t now, int32_t look) { return clock_at(now, 3 * MS).vblank_ns + (look % 7 - 3) * 2000; }},
    };
    for (const Case& c : cases) {
        DisplayPacer p = display_pacer(60);
        int64_t t = 500 * PERIOD_60 + MS;
        int32_t let_through = 0;
        for (int32_t look = 0; look < 400; ++look, t += MS / 4) {  // 100 ms
            const VblankReading r{true, c.blank(t, look), PERIOD_60};
            if (pacer_wait_ms(p, t, r, static_cast<uint64_t>(look + 1)) == 0) {
                ++let_through;
                pacer_stepped(p, t, r, static_cast<uint64_t>(look + 1), true);
            }
        }
        EXPECT_GE(let_through, 5) << c.what;
        EXPECT_LE(let_through, 7) << c.what << ": 100 ms hold 6 refreshes";
    }
}

// The update thread and a program on the fake clock: the thread looks whenever its wait ends (half
// a millisecond late, as a timer) or the program finishes a frame (its wake); each step takes the
// newest frame and drops those before it.
struct Outcome {
    int64_t completed;
    int64_t shown;
    int64_t dropped;
};

Outcome simulate(int32_t program_hz, int64_t phase, bool with_clock) {
    DisplayPacer p = display_pacer(60);
    Outcome o{};
    int64_t taken = 0;
    const int64_t start = 1000 * PERIOD_60, end = start + 2 * SECOND;
    int64_t next_frame = start + phase;
    int64_t wake = start;
    for (int64_t t = start; t < end; t += MS / 10) {
        while (t >= next_frame) {
            ++o.completed;
            next_frame += SECOND / program_hz;
            wake = t;
        }
        if (t < wake) continue;
        const VblankReading r = with_clock ? clock_at(t, 7 * MS) : NO_CLOCK;
        const uint64_t completed = static_cast<uint64_t>(o.completed);
        const int32_t wait = pacer_wait_ms(p, t, r, completed);
        if (wait == 0) {
            const bool frame = o.completed != taken;
            if (frame) {
                o.dropped += o.completed - taken - 1;
                ++o.shown;
                taken = o.completed;
            }
            pacer_stepped(p, t, r, completed, frame);
            wake = t + MS / 10;
        } else {
            wake = t + wait * MS + MS / 2;  // the timer wakes a little late
        }
    }
    return o;
}

TEST(DisplayPacer, EveryFrameAtOrBelowTheRateIsShownAndTheNewestAbove) {
    for (const bool with_clock : {false, true}) {
        for (const int32_t hz : {24, 30, 50, 59}) {
            const Outcome o = simulate(hz, 4 * MS, with_clock);
            EXPECT_EQ(o.dropped, 0) << hz << " Hz, clock " << with_clock;
            EXPECT_GE(o.shown + 1, o.completed) << hz << " Hz";
        }
        // Mid-refresh, a program at the display's own rate loses nothing either.
        const Outcome at_rate = simulate(60, PERIOD_60 / 2 + 7 * MS * with_clock, with_clock);
        EXPECT_EQ(at_rate.dropped, 0);
        // Above the rate one frame a refresh reaches the window, the newest; the rest are dropped.
        for (const int32_t hz : {120, 144, 1000}) {
            const Outcome o = simulate(hz, 0, with_clock);
            EXPECT_GE(o.shown, 115) << hz;
            EXPECT_LE(o.shown, 121) << hz;
            EXPECT_GE(o.dropped, o.completed - o.shown - hz / 60 - 1) << hz;
        }
    }
}

}  // namespace
