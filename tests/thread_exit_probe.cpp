// Ends the process while a windowed screen is open on a thread that is not the one ending it, so
// a script can check the exit status and that nothing aborts on the way out:
//   elsewhere  the main thread opens and draws on; another thread calls program_end(3)
//   worker     a worker thread opens, draws and ends without closing; main returns 0
//   main-ends  a worker thread opens and draws on; the main thread calls program_end(4)
// Prints "open <back end>" once the screen is open, then "ending".
#include <pscreen.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

std::atomic<bool> opened{false};

void open_and_say() {
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 1, 0, 0) != 0) {
        std::printf("open failed: %s\n", pscreen_error_text());
        std::fflush(stdout);
        std::_Exit(1);
    }
    std::printf("open %s\n", screen_driver_name());
    std::fflush(stdout);
    opened = true;
}

void draw(int frame) {
    screen_line(0, 0, 0, 639, static_cast<float>(frame % 480), static_cast<uint32_t>(frame % 15 + 1), PSCREEN_LINE,
                PSCREEN_STYLE_SOLID, 0);
    pause_ms(5);
}

[[noreturn]] void draw_forever() {
    for (int frame = 0;; ++frame) draw(frame);
}

void wait_opened() {
    while (!opened) std::this_thread::yield();
    std::printf("ending\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const char* how = argc > 1 ? argv[1] : "";
    if (std::strcmp(how, "elsewhere") == 0) {
        std::thread([] {
            wait_opened();
            program_end(3);
        }).detach();
        open_and_say();
        draw_forever();
    }
    if (std::strcmp(how, "worker") == 0) {
        std::thread([] {
            open_and_say();
            for (int frame = 0; frame < 20; ++frame) draw(frame);
        }).join();
        wait_opened();
        return 0;
    }
    if (std::strcmp(how, "main-ends") == 0) {
        std::thread([] {
            open_and_say();
            draw_forever();
        }).detach();
        wait_opened();
        program_end(4);
    }
    std::printf("usage: thread_exit_probe elsewhere|worker|main-ends\n");
    return 2;
}
