// The key-event queue beside the key codes: presses, repeats and releases in order with the code
// each press queued, a full queue's drops, the release of held keys, and the held state by scan
// code, on a headless screen whose lock is a real mutex.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "input/key_queue.h"
#include "input/key_translate.h"
#include "locked_driver.h"
#include "pscreen/keys.h"
#include "screen/key_events.h"

using namespace pscreen;

namespace {

using KeyEventsTest = locked_driver::ScreenTest;

struct Seen {
    int32_t scan, down, repeat, code;
};

std::vector<Seen> drain() {
    std::vector<Seen> seen;
    PscreenKeyEvent e{};
    while (key_event_poll(&e) == 1) seen.push_back({e.scan, e.down, e.repeat, e.code});
    return seen;
}

void expect_events(const std::vector<Seen>& expected) {
    const std::vector<Seen> seen = drain();
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].scan, expected[i].scan) << "event " << i;
        EXPECT_EQ(seen[i].down, expected[i].down) << "event " << i;
        EXPECT_EQ(seen[i].repeat, expected[i].repeat) << "event " << i;
        EXPECT_EQ(seen[i].code, expected[i].code) << "event " << i;
    }
}

// A tap as a window thread gives it: down, the translation's code, up.
void tap(int32_t scan, KeyCode code, uint64_t ticks = 0) {
    key_event_down(scan, ticks);
    if (code) key_push(code);
    key_event_up(scan, ticks);
}

TEST_F(KeyEventsTest, PressRepeatAndReleaseCarryTheirCodesInOrder) {
    key_event_down(PSCREEN_SCAN_LEFT_SHIFT, 5);  // a modifier queues no code
    key_event_down(PSCREEN_SCAN_A, 6);
    key_push('A');
    key_event_down(PSCREEN_SCAN_A, 7);  // auto-repeat
    key_push('A');
    key_event_up(PSCREEN_SCAN_A, 8);
    key_event_up(PSCREEN_SCAN_LEFT_SHIFT, 9);
    key_event_down(PSCREEN_SCAN_GREY_UP, 10);
    key_push(PSCREEN_KEY_UP);
    key_event_up(PSCREEN_SCAN_GREY_UP, 11);
    PscreenKeyEvent first{};
    ASSERT_EQ(key_event_poll(&first), 1);
    EXPECT_EQ(first.ticks_ms, 5u);
    expect_events({{PSCREEN_SCAN_A, 1, 0, 'A'},
                   {PSCREEN_SCAN_A, 1, 1, 'A'},
                   {PSCREEN_SCAN_A, 0, 0, 0},
                   {PSCREEN_SCAN_LEFT_SHIFT, 0, 0, 0},
                   {PSCREEN_SCAN_GREY_UP, 1, 0, PSCREEN_KEY_UP},
                   {PSCREEN_SCAN_GREY_UP, 0, 0, 0}});
    // The codes are still there for key_poll, untouched.
    for (KeyCode c : {KeyCode{'A'}, KeyCode{'A'}, KeyCode{PSCREEN_KEY_UP}}) EXPECT_EQ(key_poll(), c);
    EXPECT_EQ(key_poll(), 0);
}

TEST_F(KeyEventsTest, CodesGoToTheirOwnKeyOnly) {
    // Repeats given at once (a count of three), then their three codes.
    for (int i = 0; i < 3; ++i) key_event_down(PSCREEN_SCAN_B, 0);
    for (KeyCode c : {'b', 'b', 'b'}) key_push(c);
    // A dead key queues nothing; the next key's composed character is that key's.
    key_event_down(PSCREEN_SCAN_APOSTROPHE, 0);
    key_event_up(PSCREEN_SCAN_APOSTROPHE, 0);
    key_event_down(PSCREEN_SCAN_E, 0);
    key_push(0x82);  // é
    // A close request after a key that queued nothing is no key's code.
    key_event_down(PSCREEN_SCAN_LEFT_SHIFT, 0);
    on_close_request();
    expect_events({{PSCREEN_SCAN_B, 1, 0, 'b'},
                   {PSCREEN_SCAN_B, 1, 1, 'b'},
                   {PSCREEN_SCAN_B, 1, 1, 'b'},
                   {PSCREEN_SCAN_APOSTROPHE, 1, 0, 0},
                   {PSCREEN_SCAN_APOSTROPHE, 0, 0, 0},
                   {PSCREEN_SCAN_E, 1, 0, 0x82},
                   {PSCREEN_SCAN_LEFT_SHIFT, 1, 0, 0}});
}

TEST_F(KeyEventsTest, BadScansAndReleasesOfKeysNeverPressedQueueNothing) {
    for (int32_t scan : {0, -1, int32_t{PSCREEN_SCAN_COUNT}, 0x7FFFFFFF}) {
        key_event_down(scan, 0);
        key_event_up(scan, 0);
    }
    key_event_up(PSCREEN_SCAN_Q, 0);  // held before the window had the focus
    EXPECT_EQ(key_event_poll(nullptr), 0);
    tap(PSCREEN_SCAN_Q, 'q');
    EXPECT_EQ(key_event_poll(nullptr), 1);  // a null event still takes one
    expect_events({{PSCREEN_SCAN_Q, 0, 0, 0}});
    EXPECT_EQ(key_events_dropped(), 0);
}

TEST_F(KeyEventsTest, AFullQueueDropsOldPressesWithTheirReleasesNeverAKeptPress) {
    // Held and taken: its release must come whatever overflows before it.
    key_event_down(PSCREEN_SCAN_W, 0);
    key_push('w');
    ASSERT_EQ(key_event_poll(nullptr), 1);
    // Held, not taken, then buried: its press goes, and so must its release.
    key_event_down(PSCREEN_SCAN_D, 0);
    const int taps = KEY_EVENT_SLOTS;  // twice what fits
    for (int i = 0; i < taps; ++i) tap(PSCREEN_SCAN_SPACE, ' ');
    key_event_down(PSCREEN_SCAN_D, 0);  // its repeat goes too
    key_event_up(PSCREEN_SCAN_D, 0);
    key_event_up(PSCREEN_SCAN_W, 0);
    const std::vector<Seen> seen = drain();
    ASSERT_FALSE(seen.empty());
    EXPECT_LE(seen.size(), static_cast<size_t>(KEY_EVENT_SLOTS));
    EXPECT_EQ(key_events_dropped(), static_cast<int32_t>(2 * taps + 5 - 1 - seen.size()));  // W and D give 5, one taken
    bool space_down = false;
    int w_releases = 0;
    for (const Seen& e : seen) {
        EXPECT_NE(e.scan, PSCREEN_SCAN_D);
        if (e.scan == PSCREEN_SCAN_W) ++w_releases;
        if (e.scan != PSCREEN_SCAN_SPACE) continue;
        // Whole taps only: every release follows its own press.
        EXPECT_EQ(e.down == 1, !space_down);
        space_down = e.down == 1;
    }
    EXPECT_FALSE(space_down);
    EXPECT_EQ(w_releases, 1);
    EXPECT_EQ(seen.back().scan, PSCREEN_SCAN_W);
}

TEST_F(KeyEventsTest, KeysRepeatingPastAFullQueueNeverRepeatOrComeUpUnseen) {
    // Sixteen keys held, repeating in turn far past what the queue holds: the overflow takes a
    // key's press while its repeats keep coming, and the repeat that made the room is its own.
    uint64_t ticks = 1;
    auto scan_of = [](int n) { return (n & 8) ? 0x101 + (n & 7) : 1 + (n & 7); };
    for (int n = 0; n < 2800; ++n) key_event_down(scan_of(n), ticks++);
    key_event_up(scan_of(0), ticks++);
    key_events_release_all(ticks++);
    bool seen_down[PSCREEN_SCAN_COUNT] = {};
    PscreenKeyEvent e{};
    int32_t taken = 0;
    while (key_event_poll(&e) == 1) {
        ++taken;
        if (e.down) {
            EXPECT_EQ(e.repeat, seen_down[e.scan] ? 1 : 0) << "scan " << e.scan << " at " << e.ticks_ms;
            seen_down[e.scan] = true;
        } else {
            EXPECT_TRUE(seen_down[e.scan]) << "a release unseen pressed, scan " << e.scan;
            seen_down[e.scan] = false;
        }
    }
    for (int32_t scan = 0; scan < PSCREEN_SCAN_COUNT; ++scan) EXPECT_FALSE(seen_down[scan]) << scan;
    EXPECT_EQ(taken + key_events_dropped(), 2800 + 16);
}

TEST_F(KeyEventsTest, ClosingTheScreenReleasesEveryHeldKey) {
    key_event_down(PSCREEN_SCAN_RIGHT_CTRL, 1);
    key_event_down(PSCREEN_SCAN_Z, 2);
    key_push(26);
    screen_close();
    expect_events({{PSCREEN_SCAN_RIGHT_CTRL, 1, 0, 0},
                   {PSCREEN_SCAN_Z, 1, 0, 26},
                   {PSCREEN_SCAN_Z, 0, 0, 0},
                   {PSCREEN_SCAN_RIGHT_CTRL, 0, 0, 0}});
    EXPECT_EQ(key_held(PSCREEN_SCAN_Z), 0);
}

TEST_F(KeyEventsTest, HeldByExactCodeAndTheOldBytesStandForBothTwins) {
    struct Case {
        int32_t pressed;
        std::vector<int32_t> held;      // key_held gives 1
        std::vector<int32_t> not_held;  // key_held gives 0
    };
    const Case cases[] = {
        {PSCREEN_SCAN_GREY_LEFT, {PSCREEN_SCAN_GREY_LEFT, PSCREEN_SCAN_LEFT}, {PSCREEN_SCAN_KP_5}},
        {PSCREEN_SCAN_KP_4, {PSCREEN_SCAN_KP_4}, {PSCREEN_SCAN_GREY_LEFT}},  // the same byte as LEFT
        {PSCREEN_SCAN_RIGHT_CTRL, {PSCREEN_SCAN_CTRL, PSCREEN_SCAN_RIGHT_CTRL}, {PSCREEN_SCAN_LEFT_SHIFT}},
        {PSCREEN_SCAN_RIGHT_ALT, {PSCREEN_SCAN_ALT, PSCREEN_SCAN_RIGHT_ALT}, {}},
        {PSCREEN_SCAN_KP_ENTER, {PSCREEN_SCAN_ENTER, PSCREEN_SCAN_KP_ENTER}, {}},
        {PSCREEN_SCAN_ENTER, {PSCREEN_SCAN_ENTER}, {PSCREEN_SCAN_KP_ENTER}},
        // Not twins: the slash is not keypad /, Num Lock not Pause, keypad * not Print Screen.
        {PSCREEN_SCAN_KP_DIVIDE, {PSCREEN_SCAN_KP_DIVIDE}, {PSCREEN_SCAN_SLASH}},
        {PSCREEN_SCAN_PAUSE, {PSCREEN_SCAN_PAUSE}, {PSCREEN_SCAN_NUM_LOCK}},
        {PSCREEN_SCAN_PRINT_SCREEN, {PSCREEN_SCAN_PRINT_SCREEN}, {PSCREEN_SCAN_KP_MULTIPLY}},
        {PSCREEN_SCAN_RIGHT_WINDOWS, {PSCREEN_SCAN_RIGHT_WINDOWS}, {PSCREEN_SCAN_LEFT_WINDOWS, 0x5C}},
    };
    for (const Case& c : cases) {
        key_event_down(c.pressed, 0);
        uint8_t states[PSCREEN_SCAN_COUNT + 8];
        std::memset(states, 0xAA, sizeof states);
        ASSERT_EQ(key_state(states, sizeof states), static_cast<int32_t>(sizeof states));
        int32_t count = 0;
        for (int32_t scan = 0; scan < static_cast<int32_t>(sizeof states); ++scan) {
            EXPECT_EQ(states[scan], key_held(scan)) << "pressed " << c.pressed << ", scan " << scan;
            count += states[scan];
        }
        EXPECT_EQ(count, static_cast<int32_t>(c.held.size())) << "pressed " << c.pressed;
        for (int32_t scan : c.held) EXPECT_EQ(key_held(scan), 1) << "pressed " << c.pressed << ", scan " << scan;
        for (int32_t scan : c.not_held) EXPECT_EQ(key_held(scan), 0) << "pressed " << c.pressed << ", scan " << scan;
        key_event_up(c.pressed, 0);
        EXPECT_EQ(key_held(c.pressed), 0);
    }
    // The back end's own map of bytes still counts, as before.
    current_context->key_down[PSCREEN_SCAN_F5] = 1;
    EXPECT_EQ(key_held(PSCREEN_SCAN_F5), 1);
    current_context->key_down[PSCREEN_SCAN_F5] = 0;
}

TEST_F(KeyEventsTest, KeyStateRefusesWhatItCannotFillAndZeroesWithoutAScreen) {
    uint8_t states[4] = {7, 7, 7, 7};
    EXPECT_EQ(key_state(nullptr, 4), 0);
    EXPECT_EQ(key_state(states, 0), 0);
    EXPECT_EQ(key_state(states, -5), 0);
    EXPECT_EQ(states[0], 7);
    key_event_down(PSCREEN_SCAN_1, 0);
    EXPECT_EQ(key_state(states, 3), 3);
    EXPECT_EQ(states[PSCREEN_SCAN_1], 1);
    EXPECT_EQ(states[3], 7);  // nothing past count
    screen_close();
    EXPECT_EQ(key_state(states, 3), 3);
    EXPECT_EQ(states[PSCREEN_SCAN_1], 0);
    EXPECT_EQ(key_held(PSCREEN_SCAN_1), 0);
}

TEST_F(KeyEventsTest, AnotherThreadReadsEveryEventInOrderWhileTheWindowThreadPushes) {
    constexpr int TAPS = 3000;
    std::atomic<bool> done{false};
    std::thread window([&] {
        for (int i = 0; i < TAPS; ++i) {
            std::lock_guard<std::mutex> hold(locked_driver::presentation_mutex);
            tap(1 + i % 0x7F, 'x', static_cast<uint64_t>(i));
        }
        done = true;
    });
    std::vector<PscreenKeyEvent> seen;
    PscreenKeyEvent e{};
    for (;;) {
        if (key_event_poll(&e) == 1) {
            seen.push_back(e);
        } else if (done.load()) {
            while (key_event_poll(&e) == 1) seen.push_back(e);
            break;
        } else {
            std::this_thread::yield();
        }
    }
    window.join();
    EXPECT_EQ(seen.size() + static_cast<size_t>(key_events_dropped()), static_cast<size_t>(2 * TAPS));
    // Whatever a slow reader lost, what it saw is whole taps, in order.
    ASSERT_EQ(seen.size() % 2, 0u);
    for (size_t i = 0; i < seen.size(); i += 2) {
        EXPECT_EQ(seen[i].down, 1);
        EXPECT_EQ(seen[i].code, 'x');
        EXPECT_EQ(seen[i + 1].down, 0);
        EXPECT_EQ(seen[i + 1].scan, seen[i].scan);
        if (i > 0) {
            EXPECT_LT(seen[i - 2].ticks_ms, seen[i].ticks_ms);
        }
    }
}

}  // namespace
