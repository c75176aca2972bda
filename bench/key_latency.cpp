// The time from a key event to key_event_poll: through an X server (a KeyPress sent to the
// window by a second connection, then read and queued by the update thread), and through the
// queue alone (what the window thread does with a key, then the program's poll). The X11 one
// needs a display (DISPLAY, e.g. a private Xvfb) and is skipped without one. The presentation
// tick (TICK_MS) is the yardstick: the event should come well inside one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "present/window_system.h"
#include "present/x11/window_data_x11.h"  // Xlib too, with its KeyCode renamed
#include "pscreen/keys.h"
#include "screen/key_events.h"
#include "screen/key_ring.h"
#include "screen/screen.h"

using namespace pscreen;

namespace {

using Clock = std::chrono::steady_clock;

// Sends a press or a release of X key code 38 (the A key) to the window from another connection.
void send_key(Display* display, Window window, bool press) {
    XEvent event{};
    event.xkey.type = press ? KeyPress : KeyRelease;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.keycode = 38;
    event.xkey.same_screen = True;
    XSendEvent(display, window, False, press ? KeyPressMask : KeyReleaseMask, &event);
    XFlush(display);
}

// Waits for the next event of this kind; false after a second (the window lost the key).
bool wait_event(int32_t down) {
    const auto give_up = Clock::now() + std::chrono::seconds(1);
    PscreenKeyEvent e{};
    while (Clock::now() < give_up)
        if (key_event_poll(&e) == 1 && e.down == down && e.scan == PSCREEN_SCAN_A) return true;
    return false;
}

void BM_X11KeyToPoll(benchmark::State& state) {
    const char* name = std::getenv("DISPLAY");
    Display* sender = name ? XOpenDisplay(nullptr) : nullptr;
    if (!sender) {
        state.SkipWithError("no X display (set DISPLAY)");
        return;
    }
    setenv("SCREEN_DRIVER", "X11", 1);
    if (screen_open(18, 8, 1, SCREEN_NO_SWITCH, 0) != 0 || !x11.window) {
        XCloseDisplay(sender);
        state.SkipWithError("no X11 window");
        return;
    }
    const Window window = x11.window;
    for (auto _ : state) {
        send_key(sender, window, true);
        if (!wait_event(1)) {
            state.SkipWithError("a key event did not come");
            break;
        }
        state.PauseTiming();
        send_key(sender, window, false);
        wait_event(0);
        while (key_poll() != 0) {
        }
        state.ResumeTiming();
    }
    state.counters["tick_ms"] = TICK_MS;
    screen_close();
    XCloseDisplay(sender);
}
BENCHMARK(BM_X11KeyToPoll)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The queue alone, on a headless screen: a press with its code as the window thread gives it,
// under the lock, then the poll.
void BM_QueueKeyToPoll(benchmark::State& state) {
    if (screen_open(18, 8, 1, SCREEN_NO_WINDOW, 0) != 0) std::abort();
    PscreenKeyEvent e{};
    for (auto _ : state) {
        {
            PresentationLock lock;
            key_event_down(PSCREEN_SCAN_A, 0);
            key_push('a');
            key_event_up(PSCREEN_SCAN_A, 0);
        }
        benchmark::DoNotOptimize(key_event_poll(&e));
        benchmark::DoNotOptimize(key_event_poll(&e));
        key_take();
    }
    screen_close();
}
BENCHMARK(BM_QueueKeyToPoll);

}  // namespace

BENCHMARK_MAIN();
