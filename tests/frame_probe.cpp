// Opens a 640 x 480 x 8 screen with two pages in a window titled "probe frames" for the frame
// pacing tests and, after the first key (so a watcher can be ready; it prints "started"), draws
// FRAMES frames that each change the whole page, then prints
//   "completed C shown S dropped D seconds T fps F"
// from screen_frame_stats and ends with status 0. MODE says how each frame ends:
//   retrace   flip pages, then screen_wait_retrace;
//   shown     flip pages, then wait (screen_wait_retrace, again and again) until the display showed
//             the frame: a program at or below the display's rate;
//   lock      draw the shown page under screen_lock, screen_unlock, no pause, until FRAMES were
//             shown (or 30 s passed);
//   unpaced   flip pages, no pause, until FRAMES were shown (or 30 s passed);
//   timed     flip pages, then sleep to the next step of the program's own clock at HZ frames/s
//             (option "hz=HZ", 60 unless given), never asking the display.
// Without arguments it runs shown, then retrace, 120 frames each, at once (as a browser page, which
// has no arguments, does). Options after FRAMES: "now" starts without waiting for a key; "opengl" opens the screen for
// OpenGL drawing, where a frame is a screen_flip (not in lock mode); "hz=HZ" (1 to 1000) sets the
// timed mode's rate; "minimised" (Windows only) minimises the window before the frames.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#include "pscreen.h"

namespace {

enum class Mode { retrace, shown, lock, unpaced, timed };

bool mode_named(const char* name, Mode* mode) {
    const struct {
        const char* name;
        Mode mode;
    } modes[] = {{"retrace", Mode::retrace},
                 {"shown", Mode::shown},
                 {"lock", Mode::lock},
                 {"unpaced", Mode::unpaced},
                 {"timed", Mode::timed}};
    for (const auto& m : modes)
        if (std::strcmp(name, m.name) == 0) {
            *mode = m.mode;
            return true;
        }
    return false;
}

// Every pixel of the work page, in a pattern that moves with the frame.
void draw(int32_t frame) {
    auto* page = static_cast<uint8_t*>(screen_page_pointer());
    const int32_t pitch = screen_page_pitch();
    for (int32_t y = 0; y < 480; ++y) std::memset(page + y * pitch, (frame + y / 8) & 0xFF, 640);
}

PscreenFrameStats stats() {
    PscreenFrameStats s{};
    screen_frame_stats(&s);
    return s;
}

bool opengl = false;
bool minimised = false;
int32_t timed_hz = 60;

// Minimises the window, which the update thread owns, and waits until it is; false when it never is.
bool minimise_window() {
#ifdef _WIN32
    for (int i = 0; i < 600; ++i) {
        if (HWND window = FindWindowA(nullptr, "probe frames")) {
            ShowWindowAsync(window, SW_MINIMIZE);
            if (IsIconic(window)) return true;
        }
        Sleep(50);
    }
#endif
    return false;
}

// The timed mode's clock: steps of 1/timed_hz s from its first frame, so late wake-ups do not
// lower the rate.
void sleep_to_next_step() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point first = Clock::now();
    static int64_t step = 0;
    ++step;
    const auto at = first + std::chrono::nanoseconds(step * 1000000000LL / timed_hz);
    if (Clock::now() < at) std::this_thread::sleep_until(at);
}

// Until the display showed every frame completed (a program at or below the display's rate).
void wait_until_shown() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (PscreenFrameStats s = stats(); s.shown + s.dropped < s.completed; s = stats()) {
        if (std::chrono::steady_clock::now() > give_up) return;
        screen_wait_retrace();
    }
}

void frame(Mode mode, int32_t n) {
    if (opengl) {
        screen_flip();
        if (mode == Mode::retrace) screen_wait_retrace();
        if (mode == Mode::shown) wait_until_shown();
        if (mode == Mode::timed) sleep_to_next_step();
        return;
    }
    if (mode == Mode::lock) {
        screen_lock();
        draw(n);
        screen_unlock();
        return;
    }
    const int32_t shown = screen_visible_page();
    screen_set_pages(1 - shown, -1);
    draw(n);
    screen_set_pages(-1, 1 - shown);
    if (mode == Mode::retrace) screen_wait_retrace();
    if (mode == Mode::shown) wait_until_shown();
    if (mode == Mode::timed) sleep_to_next_step();
}

// Runs frames of mode and prints their counts.
void run(Mode mode, int32_t frames) {
    const PscreenFrameStats before = stats();
    const uint64_t start = screen_ticks_ms();
    const bool until_shown = mode == Mode::lock || mode == Mode::unpaced;
    const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int32_t n = 0; until_shown ? stats().shown - before.shown < static_cast<uint64_t>(frames) &&
                                          std::chrono::steady_clock::now() < stop
                                    : n < frames;
         ++n)
        frame(mode, n);
    // The last frame's present, before the counts are read.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (PscreenFrameStats s = stats(); s.shown + s.dropped < s.completed && std::chrono::steady_clock::now() < give_up;
         s = stats())
        screen_wait_retrace();
    const double seconds = static_cast<double>(screen_ticks_ms() - start) / 1000.0;
    const PscreenFrameStats s = stats();
    std::printf("completed %llu shown %llu dropped %llu seconds %.3f fps %.1f\n",
                static_cast<unsigned long long>(s.completed - before.completed),
                static_cast<unsigned long long>(s.shown - before.shown),
                static_cast<unsigned long long>(s.dropped - before.dropped), seconds,
                seconds > 0 ? static_cast<double>(s.completed - before.completed) / seconds : 0.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // Without arguments (a browser page has none): shown, then retrace, 120 frames each, at once.
    const bool both = argc == 1;
    Mode mode = Mode::shown;
    const int32_t frames = both ? 120 : argc >= 3 ? std::atoi(argv[2]) : 0;
    bool now = both, usable = both || (argc >= 3 && mode_named(argv[1], &mode) && frames > 0);
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "now") == 0) now = true;
        else if (std::strcmp(argv[i], "opengl") == 0) opengl = true;
        else if (std::strncmp(argv[i], "hz=", 3) == 0) timed_hz = std::atoi(argv[i] + 3);
#ifdef _WIN32
        else if (std::strcmp(argv[i], "minimised") == 0) minimised = true;
#endif
        else usable = false;
    }
    if (!usable || (opengl && mode == Mode::lock) || timed_hz < 1 || timed_hz > 1000) {
        std::fprintf(
            stderr,
            "usage: frame_probe [retrace|shown|lock|unpaced|timed FRAMES [now] [opengl] [hz=HZ] [minimised]]\n");
        return 2;
    }
    screen_set_title("probe frames");
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 2, opengl ? PSCREEN_OPENGL : PSCREEN_WINDOWED, 0) != 0) return 1;
    if (mode == Mode::lock) screen_set_pages(0, 0);
    if (minimised && !minimise_window()) return 1;
    if (!now) key_wait();
    std::printf("started\n");
    std::fflush(stdout);
    run(mode, frames);
    if (both) run(Mode::retrace, frames);
    screen_close();
    return 0;
}
