// The shared window layer driven by a fake back end whose window is only bookkeeping: the start
// handshake, the tick, the palette hand-over, the event rules and the stop, on a real update thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "locked_driver.h"
#include "pscreen/palette.h"
#include "pscreen/pixels.h"
#include "pscreen/time.h"
#include "screen/driver_choice.h"
#include "screen/window_title.h"
#include "present/window_system.h"
#include "screen/frame_stats.h"
#include "screen/screen.h"

using namespace pscreen;

namespace {

// What the update thread is asked to do inside its next event handling.
enum class Action { none, switch_request, focus_lost, focus_gained, paint, display_done, display_skipped };

// The paced polling row's refresh, and one so long that no poll comes while the test watches a wait.
constexpr int64_t FAKE_REFRESH_MS = 20;
constexpr int64_t FAKE_LONG_REFRESH_MS = 60000;

struct FakeWindow {
    // Configuration, set before a start.
    bool fail_windowed = false;
    bool fail_fullscreen = false;

    // Written by the update thread; read by the test under the presentation lock.
    std::vector<std::string> calls;  // "start", "start-full", "stop", "thread-end"
    int presents = 0;
    int first_marked = -1;  // span of the last present that found marks
    int last_marked = -1;
    bool saw_palette_change = false;
    PaletteEntry seen_palette[256] = {};
    bool switch_result = false;
    bool in_flight = false;                   // paced row: a frame handed to the display and not yet shown
    std::atomic<int64_t> last_present_ms{0};  // paced polling row, on the steady clock
    std::atomic<int64_t> refresh_ms{FAKE_REFRESH_MS};
    std::atomic<int32_t> last_timeout{0};  // of the latest wait_events
    // Read once the thread has ended.
    std::vector<std::chrono::steady_clock::time_point> present_times;
    std::vector<int32_t> wait_timeouts;
    int waits_ended_by_an_action = 0;
    std::atomic<bool> woken{false};
    std::atomic<int> wakes{0};
    // True while the thread sleeps in the window system's wait.
    std::atomic<bool> waiting{false};
    // The window system's wait sleeps on this until an action or a wake comes.
    std::mutex wait_mutex;
    std::condition_variable wait_signal;

    // Lock-free, for the thread ids and the handshake with the test.
    std::atomic<Action> action{Action::none};
    std::atomic<bool> action_done{false};
    std::thread::id window_thread;
    std::atomic<int> saver_holds{0};
    std::atomic<bool> saver_held_on_window_thread{false};
};

FakeWindow fake;

int32_t fake_window_start() {
    const bool full = (window_state.flags & SCREEN_FULLSCREEN) != 0;
    fake.calls.push_back(full ? "start-full" : "start");
    fake.window_thread = std::this_thread::get_id();
    return (full ? fake.fail_fullscreen : fake.fail_windowed) ? -1 : 0;
}

void fake_window_stop() { fake.calls.push_back("stop"); }

void fake_window_paint() { mark_all_dirty(); }

// Presents as the GDI back end does: one span from the first to the last mark, then every mark cleared.
void fake_present_step() {
    ++fake.presents;
    fake.present_times.push_back(std::chrono::steady_clock::now());
    if (window_state.palette_changed) {
        std::memcpy(fake.seen_palette, window_state.palette_entries, sizeof fake.seen_palette);
        fake.saw_palette_change = true;
        window_state.palette_changed = false;
    }
    const LineSpan span = marked_display_span();
    if (span.first < 0) return;
    fake.first_marked = span.first;
    fake.last_marked = span.last;
    clear_dirty_marks();
}

void fake_handle_events() {
    const Action action = fake.action.exchange(Action::none);
    switch (action) {
        case Action::none: return;
        case Action::switch_request: fake.switch_result = window_on_switch_request(); break;
        case Action::focus_lost: window_on_activate(false); break;
        case Action::focus_gained: window_on_activate(true); break;
        case Action::paint: window_on_paint(); break;
        case Action::display_done:
            // The display's report that the frame in flight is shown.
            fake.in_flight = false;
            frame_shown();
            break;
        case Action::display_skipped:
            // The display gave the frame in flight up: it never reached the window.
            fake.in_flight = false;
            frame_not_shown();
            break;
    }
    fake.action_done = true;
}

void fake_thread_end() { fake.calls.push_back("thread-end"); }

// The window system's wait: returns as soon as an action is waiting or a wake came, else after
// the time-out.
void fake_wait_events(int32_t timeout_ms) {
    fake.wait_timeouts.push_back(timeout_ms);
    fake.last_timeout = timeout_ms;
    std::unique_lock<std::mutex> guard(fake.wait_mutex);
    fake.waiting = true;
    const auto ready = [] { return fake.action.load() != Action::none || fake.woken.load(); };
    if (timeout_ms < 0) fake.wait_signal.wait(guard, ready);  // WAIT_WITHOUT_LIMIT
    else fake.wait_signal.wait_for(guard, std::chrono::milliseconds(timeout_ms), ready);
    fake.waiting = false;
    fake.woken = false;
    if (fake.action.load() != Action::none) ++fake.waits_ended_by_an_action;
}

void fake_wake() {
    ++fake.wakes;
    std::lock_guard<std::mutex> guard(fake.wait_mutex);
    fake.woken = true;
    fake.wait_signal.notify_all();
}

// Hands an action to the update thread as a window event would arrive.
void post_action(Action action) {
    std::lock_guard<std::mutex> guard(fake.wait_mutex);
    fake.action = action;
    fake.wait_signal.notify_all();
}

const WindowHooks FAKE_HOOKS = {
    .window_start = fake_window_start,
    .window_stop = fake_window_stop,
    .window_paint = fake_window_paint,
    .present_step = fake_present_step,
    .handle_events = fake_handle_events,
    .wait_events = fake_wait_events,
    .wake = fake_wake,
    .thread_end = fake_thread_end,
    .hold_screen_saver =
        [] {
            fake.saver_held_on_window_thread = std::this_thread::get_id() == fake.window_thread;
            ++fake.saver_holds;
        },
};

// The same back end reading its keys by polling a device.
const WindowHooks POLLING_HOOKS = [] {
    WindowHooks hooks = FAKE_HOOKS;
    hooks.keys_by_polling = true;
    return hooks;
}();

// The same back end waiting without a time-out when there is nothing to present.
const WindowHooks UNLIMITED_IDLE_HOOKS = [] {
    WindowHooks hooks = FAKE_HOOKS;
    hooks.idle_without_limit = true;
    return hooks;
}();

// The same back end paced by its display: a present hands the frame over and the display takes
// no other until the test reports it shown.
constexpr int32_t FAKE_DISPLAY_WAIT_MS = 50;
const WindowHooks PACED_HOOKS = [] {
    WindowHooks hooks = FAKE_HOOKS;
    hooks.present_step = [] {
        const bool marked = marked_display_span().first >= 0;
        fake_present_step();
        frame_taken();
        if (marked) fake.in_flight = true;
        else frame_shown();
    };
    hooks.display_wait_ms = [] { return fake.in_flight ? FAKE_DISPLAY_WAIT_MS : 0; };
    return hooks;
}();

// A back end that polls its keys, paced by its display: each present shows its frame at once; the
// display takes the next one a refresh (fake.refresh_ms) after it, or at once when a frame waits.
int64_t steady_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
const WindowHooks PACED_POLLING_HOOKS = [] {
    WindowHooks hooks = POLLING_HOOKS;
    hooks.present_step = [] {
        fake_present_step();
        frame_taken();
        frame_shown();
        fake.last_present_ms = steady_ms();
    };
    hooks.display_wait_ms = [] {
        const int64_t left = fake.last_present_ms.load() + fake.refresh_ms.load() - steady_ms();
        return left <= 0 || frame_waiting() ? 0 : static_cast<int32_t>(left);
    };
    return hooks;
}();

// The row the next start uses; the fixture puts FAKE_HOOKS back.
const WindowHooks* fake_hooks = &FAKE_HOOKS;

int32_t fake_start(const char* title, int32_t width, int32_t height, int32_t depth, int32_t refresh_rate,
                   int32_t flags) {
    window_state_clear();
    return window_system_start(fake_hooks, title, width, height, depth, refresh_rate, flags);
}

const PresentationDriver FAKE_DRIVER = {
    .name = "Fake",
    .start = fake_start,
    .stop = window_system_stop,
    .lock = presentation_lock_take,
    .unlock = presentation_lock_release,
    .set_palette_entry = window_set_palette_entry,
    .wait_retrace = window_wait_retrace,
};
const PresentationDriver* const FAKE_LIST[] = {&FAKE_DRIVER};

// Runs check under the presentation lock until it holds; false after a generous failure timeout.
bool eventually(const std::function<bool()>& check) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < give_up) {
        {
            std::lock_guard<FairLock> hold(window_state.presentation_lock);
            if (check()) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Hands an action to the update thread and waits until its event handling has run it.
bool perform(Action action) {
    fake.action_done = false;
    post_action(action);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fake.action_done.load()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

template <typename T>
T locked(const std::function<T()>& read) {
    std::lock_guard<FairLock> hold(window_state.presentation_lock);
    return read();
}

bool all_marks(uint8_t value) {
    for (int i = 0; i < 480; ++i)
        if (current_context->dirty[i] != value) return false;
    return true;
}

// Every byte value's entry is the screen's colour of its low depth bits.
bool palette_entries_match_context() {
    const int mask = current_context->depth < 8 ? (1 << current_context->depth) - 1 : 0xFF;
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = current_context->palette[i & mask];
        const PaletteEntry& e = window_state.palette_entries[i];
        if (e.red != (c & 0xFF) || e.green != ((c >> 8) & 0xFF) || e.blue != ((c >> 16) & 0xFF)) return false;
    }
    return true;
}

class WindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        locked_driver::reset_all();
        fake.~FakeWindow();
        new (&fake) FakeWindow();
        locked_driver::set_env(DRIVER_ENV, nullptr);
        set_driver_list(FAKE_LIST);
    }
    void TearDown() override {
        screen_close();
        window_system_stop();
        locked_driver::reset_all();
        fake_hooks = &FAKE_HOOKS;
    }
    int32_t open(int32_t flags = 0) { return screen_open(18, 8, 2, flags, 0); }

    locked_driver::DriverEnvGuard env_;
};

TEST_F(WindowSystemTest, StartReturnsOnceTheWindowExistsAndTicksPresentAndClearTheMarks) {
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(current_context->driver, &FAKE_DRIVER);
    EXPECT_TRUE(window_state.running.load());
    EXPECT_TRUE(window_state.focused.load());
    EXPECT_EQ(locked<std::vector<std::string>>([] { return fake.calls; }), std::vector<std::string>{"start"});
    EXPECT_NE(fake.window_thread, std::this_thread::get_id());
    // The screen saver is held by the thread that owns the window, once.
    ASSERT_TRUE(eventually([] { return fake.saver_holds.load() == 1; }));
    EXPECT_TRUE(fake.saver_held_on_window_thread.load());

    // The open's palette reset marked every line; a tick presents all of them and clears the marks.
    ASSERT_TRUE(eventually([] { return fake.presents > 0 && fake.first_marked == 0 && all_marks(0); }));
    EXPECT_EQ(locked<int>([] { return fake.last_marked; }), 479);

    // Lines marked by the program reach the next tick as one span, unmarked lines between included.
    auto_lock();
    fake.first_marked = fake.last_marked = -1;
    mark_dirty(10, 10);
    mark_dirty(400, 400);
    auto_unlock();
    ASSERT_TRUE(eventually([] { return fake.first_marked == 10 && all_marks(0); }));
    EXPECT_EQ(locked<int>([] { return fake.last_marked; }), 400);

    // Making the other page visible marks every line for the next tick.
    {
        std::lock_guard<FairLock> hold(window_state.presentation_lock);
        fake.first_marked = fake.last_marked = -1;
    }
    screen_set_pages(0, 1);
    ASSERT_TRUE(eventually([] { return fake.first_marked == 0 && fake.last_marked == 479 && all_marks(0); }));
}

TEST_F(WindowSystemTest, PaletteEntriesAreHandedToTheNextPresentStep) {
    ASSERT_EQ(open(), 0);
    // The open handed the built-in palette over.
    ASSERT_TRUE(eventually([] { return fake.saw_palette_change && !window_state.palette_changed; }));
    EXPECT_TRUE(locked<bool>([] {
        for (int i = 0; i < 256; ++i) {
            const uint32_t c = current_context->palette[i];
            const PaletteEntry& e = fake.seen_palette[i];
            if (e.red != (c & 0xFF) || e.green != ((c >> 8) & 0xFF) || e.blue != ((c >> 16) & 0xFF) || e.flags != 0)
                return false;
        }
        return true;
    }));

    // One entry changed by the program: stored with the platform's flag, shown by the next tick.
    auto_lock();
    window_state.palette_entry_flags = 4;
    fake.saw_palette_change = false;
    window_set_palette_entry(12, 1, 2, 3);
    window_set_palette_entry(256, 9, 9, 9);  // out of range: ignored
    window_set_palette_entry(-1, 9, 9, 9);
    EXPECT_TRUE(window_state.palette_changed);
    mark_all_dirty();  // as the palette operation does
    auto_unlock();
    ASSERT_TRUE(eventually([] { return fake.saw_palette_change; }));
    const PaletteEntry e = locked<PaletteEntry>([] { return fake.seen_palette[12]; });
    EXPECT_EQ(e.red, 1);
    EXPECT_EQ(e.green, 2);
    EXPECT_EQ(e.blue, 3);
    EXPECT_EQ(e.flags, 4);
}

TEST_F(WindowSystemTest, AFailedWindowStartEndsTheThreadAndTheChoiceGoesOn) {
    fake.fail_windowed = fake.fail_fullscreen = true;
    // Two passes, the back end twice in each: four attempts, each cleaned up by its own thread.
    EXPECT_EQ(open(), 1);
    EXPECT_EQ(current_context, nullptr);
    EXPECT_EQ(fake.calls,
              (std::vector<std::string>{"start", "stop", "thread-end", "start", "stop", "thread-end", "start-full",
                                        "stop", "thread-end", "start-full", "stop", "thread-end"}));
    EXPECT_FALSE(window_state.update_thread.joinable());
    EXPECT_FALSE(window_state.running.load());
    // No attempt got as far as holding the screen saver.
    EXPECT_EQ(fake.saver_holds.load(), 0);

    // A stop after a failed start, and a second one, change nothing.
    EXPECT_EQ(fake_start("t", 640, 480, 8, 0, 0), -1);
    window_system_stop();
    window_system_stop();
    EXPECT_EQ(fake.saver_holds.load(), 0);
    EXPECT_EQ(fake.calls.size(), 15u);
}

TEST_F(WindowSystemTest, WithoutAWindowThreadNothingIsStartedAndStopIsHarmless) {
    window_state_clear();
    window_system_stop();  // never started
    // A back end without a thread (OpenGL) only records its parameters.
    WindowHooks program_thread_hooks = FAKE_HOOKS;
    program_thread_hooks.program_thread_presents = true;
    EXPECT_EQ(window_system_start(&program_thread_hooks, "t", 640, 480, 4, 60, SCREEN_OPENGL), 0);
    EXPECT_FALSE(window_state.update_thread.joinable());
    EXPECT_EQ(window_state.depth, 8);
    EXPECT_EQ(window_state.refresh_rate, 60);
    window_system_stop();
    EXPECT_FALSE(window_state.running.load());
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(WindowSystemTest, ClassNameIsThePrefixAndAtMost139CharactersOfTheTitle) {
    struct Case {
        std::string title;
        std::string expected;
    };
    const std::string long_title(200, 'x');
    const Case cases[] = {
        {"cube", std::string(WINDOW_CLASS_PREFIX) + "cube"},
        {"", WINDOW_CLASS_PREFIX},
        {long_title, WINDOW_CLASS_PREFIX + std::string(139, 'x')},
    };
    for (const Case& c : cases) {
        fake.fail_windowed = true;  // no window needed; the class name is made before the thread
        EXPECT_EQ(fake_start(c.title.c_str(), 640, 480, 8, 0, 0), -1);
        EXPECT_EQ(std::string(window_state.class_name), c.expected) << c.title.size();
        EXPECT_EQ(window_state.title, c.title.c_str());
        window_system_stop();
    }
}

TEST_F(WindowSystemTest, SwitchRequestRebuildsTheWindowAndRehandsThePalette) {
    ASSERT_EQ(open(), 0);
    ASSERT_TRUE(eventually([] { return fake.presents > 0 && all_marks(0); }));
    {
        std::lock_guard<FairLock> hold(window_state.presentation_lock);
        fake.calls.clear();
        std::memset(window_state.palette_entries, 0x77, sizeof window_state.palette_entries);
    }
    ASSERT_TRUE(perform(Action::switch_request));
    std::lock_guard<FairLock> hold(window_state.presentation_lock);
    EXPECT_TRUE(fake.switch_result);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"stop", "start-full"}));
    EXPECT_TRUE(window_state.flags & SCREEN_FULLSCREEN);
    EXPECT_TRUE(palette_entries_match_context());
    EXPECT_TRUE(window_state.focused.load());
}

// Back ends that show page bytes through a palette of their own (GDI, an 8-bit DirectDraw display)
// get all 256 entries: below depth 8 a byte shows the entry of its low bits, at open, on a change
// and after a switch.
TEST_F(WindowSystemTest, BelowDepthEightEveryByteValueGetsTheEntryOfItsLowBits) {
    ASSERT_EQ(screen_open(12, 8, 1, 0, 0), 0);
    ASSERT_TRUE(eventually([] { return fake.presents > 0 && all_marks(0); }));
    EXPECT_TRUE(locked<bool>(palette_entries_match_context));
    const uint32_t colours[] = {PSCREEN_RGB(1, 2, 3), PSCREEN_RGB(4, 5, 6)};
    screen_palette_set_range(14, 2, colours);
    EXPECT_TRUE(locked<bool>(palette_entries_match_context));
    EXPECT_EQ(locked<int>([] { return window_state.palette_entries[0xFE].blue; }), 3);
    ASSERT_TRUE(perform(Action::switch_request));
    EXPECT_TRUE(locked<bool>(palette_entries_match_context));
    EXPECT_EQ(locked<int>([] { return window_state.palette_entries[0x3F].green; }), 5);
}

TEST_F(WindowSystemTest, SwitchWhoseStartFailsGoesBackToThePreviousMode) {
    fake.fail_fullscreen = true;
    ASSERT_EQ(open(), 0);
    ASSERT_TRUE(eventually([] { return fake.presents > 0 && all_marks(0); }));
    {
        std::lock_guard<FairLock> hold(window_state.presentation_lock);
        fake.calls.clear();
        fake.first_marked = fake.last_marked = -1;
        std::memset(window_state.palette_entries, 0x77, sizeof window_state.palette_entries);
    }
    ASSERT_TRUE(perform(Action::switch_request));
    {
        std::lock_guard<FairLock> hold(window_state.presentation_lock);
        EXPECT_TRUE(fake.switch_result);
        EXPECT_EQ(fake.calls, (std::vector<std::string>{"stop", "start-full", "stop", "start"}));
        EXPECT_FALSE(window_state.flags & SCREEN_FULLSCREEN);
        EXPECT_TRUE(palette_entries_match_context());
        EXPECT_TRUE(window_state.focused.load());
    }
    // Every line was marked and the next tick presents the whole page.
    ASSERT_TRUE(eventually([] { return fake.first_marked == 0 && fake.last_marked == 479; }));

    // When the way back fails too, nothing more is tried; the loop goes on presenting.
    {
        std::lock_guard<FairLock> hold(window_state.presentation_lock);
        fake.fail_windowed = true;
        fake.calls.clear();
    }
    ASSERT_TRUE(perform(Action::switch_request));
    EXPECT_EQ(locked<std::vector<std::string>>([] { return fake.calls; }),
              (std::vector<std::string>{"stop", "start-full", "stop", "start"}));
    ASSERT_TRUE(eventually([] { return all_marks(0); }));
    auto_lock();
    fake.first_marked = fake.last_marked = -1;
    mark_dirty(5, 6);
    auto_unlock();
    ASSERT_TRUE(eventually([] { return fake.first_marked == 5 && fake.last_marked == 6; }));
}

TEST_F(WindowSystemTest, SwitchIsRefusedWithoutFocusAndSwallowedWhenForbidden) {
    struct Case {
        int32_t open_flags;
        bool focused;
        bool handled;
    };
    const Case cases[] = {
        {0, false, false},               // not honoured: the platform's default handling runs
        {SCREEN_NO_SWITCH, true, true},  // handled, nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open_flags);
        ASSERT_EQ(open(c.open_flags), 0);
        ASSERT_TRUE(perform(c.focused ? Action::focus_gained : Action::focus_lost));
        {
            std::lock_guard<FairLock> hold(window_state.presentation_lock);
            fake.calls.clear();
        }
        ASSERT_TRUE(perform(Action::switch_request));
        std::lock_guard<FairLock> hold(window_state.presentation_lock);
        EXPECT_EQ(fake.switch_result, c.handled);
        EXPECT_TRUE(fake.calls.empty());
        EXPECT_EQ(window_state.flags & SCREEN_FULLSCREEN, 0);
        EXPECT_EQ(window_state.focused.load(), c.focused);
    }
}

TEST_F(WindowSystemTest, FocusChangesClearKeyStateAndRepaintEverything) {
    ASSERT_EQ(open(), 0);
    for (const bool gained : {false, true}) {
        SCOPED_TRACE(gained);
        ASSERT_TRUE(eventually([] { return all_marks(0); }));
        {
            std::lock_guard<FairLock> hold(window_state.presentation_lock);
            std::memset(current_context->key_down, 1, 128);
            fake.first_marked = fake.last_marked = -1;
        }
        ASSERT_TRUE(perform(gained ? Action::focus_gained : Action::focus_lost));
        {
            std::lock_guard<FairLock> hold(window_state.presentation_lock);
            EXPECT_EQ(window_state.focused.load(), gained);
            for (int i = 0; i < 128; ++i) ASSERT_EQ(current_context->key_down[i], 0) << i;
        }
        ASSERT_TRUE(eventually([] { return fake.first_marked == 0 && fake.last_marked == 479; }));
    }

    // A repaint request marks the whole page for the next tick.
    ASSERT_TRUE(eventually([] { return all_marks(0); }));
    {
        std::lock_guard<FairLock> hold(window_state.presentation_lock);
        fake.first_marked = fake.last_marked = -1;
    }
    ASSERT_TRUE(perform(Action::paint));
    ASSERT_TRUE(eventually([] { return fake.first_marked == 0 && fake.last_marked == 479; }));
}

TEST_F(WindowSystemTest, EventsAreHandledAsTheyArriveWhilePresentsKeepToOnePerTick) {
    ASSERT_EQ(open(), 0);
    for (int i = 0; i < 20; ++i) {
        // Posted while the thread waits, as a user's event comes between ticks; on a loaded
        // machine the thread may otherwise still be busy with the last one.
        ASSERT_TRUE(eventually([] { return fake.waiting.load(); }));
        ASSERT_TRUE(perform(i % 2 ? Action::focus_gained : Action::paint));
    }
    // A repaint after a present owes one more, at least a tick later.
    ASSERT_TRUE(eventually([] { return fake.presents >= 1; }));
    const int presents = locked<int>([] { return fake.presents; });
    ASSERT_TRUE(perform(Action::paint));
    ASSERT_TRUE(eventually([&] { return fake.presents > presents; }));
    screen_close();  // ends the thread; its records are ours now
    // A thread that slept between ticks would never be woken by an event; waiting on the window
    // system, it is, and handles the event at once (only one posted while the thread is between
    // its present and its event handling would be taken without a wait).
    EXPECT_GE(fake.waits_ended_by_an_action, 15);
    ASSERT_FALSE(fake.wait_timeouts.empty());
    for (int32_t t : fake.wait_timeouts) {
        EXPECT_GE(t, 1);
        EXPECT_TRUE(t <= TICK_MS || t == IDLE_WAIT_MS) << t;
    }
    ASSERT_GE(fake.present_times.size(), 2u);
    for (size_t i = 1; i < fake.present_times.size(); ++i)
        EXPECT_GE(fake.present_times[i] - fake.present_times[i - 1], std::chrono::milliseconds(TICK_MS))
            << "present " << i;
}

TEST_F(WindowSystemTest, KeysReadByPollingKeepTheThreadPresentingWhileTheWindowHasTheFocus) {
    fake_hooks = &POLLING_HOOKS;
    ASSERT_EQ(open(), 0);
    ASSERT_TRUE(eventually([] { return fake.presents > 0 && all_marks(0); }));
    // Nothing is marked, but each present refreshes key_down from the device: they go on.
    const int presents = locked<int>([] { return fake.presents; });
    ASSERT_TRUE(eventually([&] { return fake.presents >= presents + 3 && !window_state.idle.load(); }));
    // Without the focus there is nothing to poll, and the thread waits for marks.
    ASSERT_TRUE(perform(Action::focus_lost));
    ASSERT_TRUE(eventually([] { return all_marks(0) && window_state.idle.load(); }));
}

// Paced by the display, a row that polls its keys polls each time the display can take a frame
// and, in between, waits for the display or for the program's wake, not for a tick.
TEST_F(WindowSystemTest, KeysReadByPollingAtTheDisplaysPaceLetTheProgramWakeTheThread) {
    fake_hooks = &PACED_POLLING_HOOKS;
    ASSERT_EQ(open(), 0);
    ASSERT_TRUE(eventually([] {
        const int32_t timeout = fake.last_timeout.load();
        return all_marks(0) && fake.waiting.load() && window_state.idle.load() && timeout > 0 &&
               timeout <= FAKE_REFRESH_MS;
    }));
    // Nothing marked: the thread presents (and so polls the keys) each time the display can take
    // a frame.
    const int polled = locked<int>([] { return fake.presents; });
    ASSERT_TRUE(eventually([&] { return fake.presents >= polled + 3; }));
    // A frame: the program wakes the waiting thread, which presents it.
    fake.refresh_ms = FAKE_LONG_REFRESH_MS;
    ASSERT_TRUE(eventually(
        [] { return fake.waiting.load() && window_state.idle.load() && fake.last_timeout.load() > FAKE_REFRESH_MS; }));
    const int wakes = fake.wakes.load();
    screen_set_pages(0, 1);
    EXPECT_EQ(fake.wakes.load(), wakes + 1);
    ASSERT_TRUE(eventually([] { return all_marks(0) && frame_counts().shown == frame_counts().completed; }));
}

TEST_F(WindowSystemTest, WithNothingMarkedTheThreadWaitsWithoutATickUntilTheProgramMarksLines) {
    ASSERT_EQ(open(), 0);
    // The open's marks are presented, then the thread has nothing to do.
    ASSERT_TRUE(eventually([] { return fake.first_marked == 0 && window_state.idle.load(); }));
    const int wakes = fake.wakes.load();
    // Locked work that marks nothing does not wake it.
    auto_lock();
    auto_unlock();
    EXPECT_EQ(fake.wakes.load(), wakes);
    auto_lock();
    fake.first_marked = -1;
    mark_dirty(123, 130);
    auto_unlock();
    EXPECT_EQ(fake.wakes.load(), wakes + 1);
    ASSERT_TRUE(eventually([] { return fake.first_marked == 123 && fake.last_marked == 130; }));
    screen_close();
    EXPECT_NE(std::find(fake.wait_timeouts.begin(), fake.wait_timeouts.end(), IDLE_WAIT_MS), fake.wait_timeouts.end());
}

TEST_F(WindowSystemTest, AnIdleWaitWithoutLimitIsEndedByMarksAndByTheStop) {
    fake_hooks = &UNLIMITED_IDLE_HOOKS;
    ASSERT_EQ(open(), 0);
    ASSERT_TRUE(eventually([] { return fake.first_marked == 0 && window_state.idle.load(); }));
    auto_lock();
    fake.first_marked = -1;
    mark_dirty(40, 41);
    auto_unlock();
    ASSERT_TRUE(eventually([] { return fake.first_marked == 40 && window_state.idle.load(); }));
    screen_close();  // ends a wait that has no time-out
    const std::vector<int32_t> waits = fake.wait_timeouts;
    EXPECT_NE(std::find(waits.begin(), waits.end(), WAIT_WITHOUT_LIMIT), waits.end());
    EXPECT_EQ(std::find(waits.begin(), waits.end(), IDLE_WAIT_MS), waits.end());
}

TEST_F(WindowSystemTest, StopEndsTheThreadAfterItHasDestroyedTheWindow) {
    ASSERT_EQ(open(), 0);
    // Waiting with nothing to present, the thread is woken by the stop, not left to its backstop.
    ASSERT_TRUE(eventually([] { return fake.presents > 0 && window_state.idle.load(); }));
    const int wakes = fake.wakes.load();
    screen_close();
    EXPECT_GT(fake.wakes.load(), wakes);
    // The join makes the thread's last acts visible here without the lock.
    EXPECT_FALSE(window_state.update_thread.joinable());
    EXPECT_FALSE(window_state.running.load());
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"start", "stop", "thread-end"}));
    EXPECT_EQ(fake.saver_holds.load(), 1);
    const int presents = fake.presents;
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * TICK_MS));
    EXPECT_EQ(fake.presents, presents);
    window_system_stop();  // a second stop is harmless
    EXPECT_EQ(fake.saver_holds.load(), 1);
}

}  // namespace

namespace {

PscreenFrameStats stats_now() {
    PscreenFrameStats s{};
    EXPECT_EQ(screen_frame_stats(&s), 0);
    return s;
}

TEST_F(WindowSystemTest, FrameStatsCountCompletedShownAndDroppedFrames) {
    PscreenFrameStats s{1, 2, 3, 4};
    EXPECT_EQ(screen_frame_stats(&s), 1);  // no screen
    EXPECT_EQ(s.completed + s.shown + s.dropped + s.last_present_us, 0u);
    EXPECT_EQ(screen_frame_stats(nullptr), 1);
    ASSERT_EQ(open(), 0);
    const auto settled = [] {
        const FrameCounts c = frame_counts();
        return c.completed == c.shown + c.dropped;
    };
    // Each flip of pages waited for until the display showed it: every frame shown.
    for (int i = 0; i < 10; ++i) {
        screen_set_pages(0, (i + 1) % 2);
        ASSERT_TRUE(frame_wait_shown(20 * 1000000));
    }
    ASSERT_TRUE(eventually(settled));
    PscreenFrameStats a = stats_now();
    EXPECT_EQ(a.completed, 10u);
    EXPECT_EQ(a.shown, 10u);
    EXPECT_EQ(a.dropped, 0u);
    EXPECT_GT(a.last_present_us, 0u);
    EXPECT_LE(a.last_present_us, screen_ticks_ms() * 1000 + 1000);

    // Three frames completed while the thread is kept out: the newest is shown, two are dropped.
    auto_lock();
    screen_set_pages(0, 1);
    screen_set_pages(0, 0);
    screen_set_pages(0, 1);
    auto_unlock();
    ASSERT_TRUE(frame_wait_shown(20 * 1000000));
    ASSERT_TRUE(eventually(settled));
    PscreenFrameStats b = stats_now();
    EXPECT_EQ(b.completed, 13u);
    EXPECT_EQ(b.shown, 11u);
    EXPECT_EQ(b.dropped, 2u);
    EXPECT_GE(b.last_present_us, a.last_present_us);

    // An unlock completes a frame only while the work page is shown; a flip always does, even one
    // that changed nothing on the screen.
    screen_set_pages(1, 0);
    ASSERT_TRUE(frame_wait_shown(20 * 1000000));
    ASSERT_EQ(screen_lock(), 0);
    screen_unlock();
    EXPECT_EQ(stats_now().completed, 14u);
    screen_set_pages(0, 0);  // the shown page stays: no frame
    ASSERT_EQ(screen_lock(), 0);
    screen_unlock();
    EXPECT_EQ(stats_now().completed, 15u);
    ASSERT_TRUE(frame_wait_shown(20 * 1000000));
    EXPECT_EQ(screen_flip(), 0);
    EXPECT_EQ(stats_now().completed, 16u);
    ASSERT_TRUE(eventually(settled));
    EXPECT_EQ(stats_now().dropped, 2u);
    // Nothing waits now: the wait for a shown frame says so at once.
    EXPECT_FALSE(frame_wait_shown(20 * 1000000));
}

TEST_F(WindowSystemTest, AProgramHoldingTheLockInALoopStillHasItsFramesShown) {
    ASSERT_EQ(open(), 0);
    screen_set_pages(0, 0);
    // Lock, draw on the shown page, unlock, again at once: the thread gets its turns between.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    uint64_t loops = 0;
    while (stats_now().shown < 30 && std::chrono::steady_clock::now() < give_up) {
        ASSERT_EQ(screen_lock(), 0);
        static_cast<uint8_t*>(screen_page_pointer())[loops % 640] = static_cast<uint8_t>(loops);
        screen_unlock();
        ++loops;
    }
    EXPECT_GE(stats_now().shown, 30u) << loops << " loops";
}

TEST_F(WindowSystemTest, APacedDisplayGetsEachFrameWhenItCanTakeOneAndShowsItWhenItSays) {
    fake_hooks = &PACED_HOOKS;
    ASSERT_EQ(open(), 0);
    // The open's marks go at once, without a tick; then the display has that frame in flight.
    ASSERT_TRUE(eventually([] { return fake.presents >= 1 && fake.in_flight; }));
    const int presents = locked<int>([] { return fake.presents; });
    screen_set_pages(0, 1);
    // While the frame is in flight the new one waits, its marks kept; the thread waits for the
    // display (as long as it says), not for a tick.
    ASSERT_TRUE(eventually([] { return fake.waiting.load() && fake.last_timeout.load() == FAKE_DISPLAY_WAIT_MS; }));
    EXPECT_EQ(locked<int>([] { return fake.presents; }), presents);
    EXPECT_TRUE(locked<bool>([] { return all_marks(1); }));
    EXPECT_EQ(stats_now().shown, 0u);
    // The display says it showed the frame: the waiting one goes at once, and is shown when the
    // display says so again. Nothing was dropped.
    ASSERT_TRUE(perform(Action::display_done));
    ASSERT_TRUE(eventually([&] { return fake.presents > presents && all_marks(0) && fake.in_flight; }));
    EXPECT_EQ(stats_now().completed, 1u);
    EXPECT_EQ(stats_now().shown, 0u);
    ASSERT_TRUE(perform(Action::display_done));  // its frame_shown has run when it returns
    PscreenFrameStats s = stats_now();
    EXPECT_EQ(s.completed, 1u);
    EXPECT_EQ(s.shown, 1u);
    EXPECT_EQ(s.dropped, 0u);
    // A frame the display gives up counts as dropped, never as shown, and ends the wait for it.
    screen_set_pages(0, 0);
    ASSERT_TRUE(eventually([] { return fake.in_flight && all_marks(0); }));
    ASSERT_TRUE(perform(Action::display_skipped));
    EXPECT_FALSE(frame_wait_shown(20 * 1000000));
    s = stats_now();
    EXPECT_EQ(s.completed, 2u);
    EXPECT_EQ(s.shown, 1u);
    EXPECT_EQ(s.dropped, 1u);
}

}  // namespace
