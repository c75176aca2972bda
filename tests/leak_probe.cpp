// Repeats a piece of a program's life many times and reports what the process holds, so a script
// can see that nothing accumulates. Usage: leak_probe screens|pictures CYCLES SYNC_DIR
//   screens   each cycle opens the 640 x 480 x 8 screen with two pages, draws and closes it
//   pictures  one screen stays open; each cycle sets the palette, prints text, saves the visible
//             page as PNG and loads it back
// After the first quarter of the cycles (the warm-up: caches, the display connection) and after the
// last it prints "checkpoint CYCLE rss_kib N fds N" (anonymous resident KiB, descriptors) and waits until SYNC_DIR/goCYCLE exists, so
// the script can count what the display server holds for it at that moment.
#include <pscreen.h>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#else
#include <dirent.h>
#include <unistd.h>
#endif
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

#ifdef _WIN32
// Windows: the working set, the kernel handles, and the GDI and USER objects (the handles a
// window's leak shows in first); SYNC_DIR "-" reports without waiting.
long resident_kib() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
               ? static_cast<long>(counters.WorkingSetSize / 1024)
               : -1;
}

int open_descriptors() {
    DWORD handles = 0;
    return GetProcessHandleCount(GetCurrentProcess(), &handles) ? static_cast<int>(handles) : -1;
}

void print_platform_counts() {
    std::printf(" gdi %lu user %lu", GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS),
                GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
}
#else
// Anonymous resident memory, where a leak of the heap shows: the window's shared buffers are
// mapped files, touched one by one as the window system lets them go, and their pages would count
// in VmRSS as a step, once.
long resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8);
    return -1;
}

int open_descriptors() {
    DIR* d = opendir("/proc/self/fd");
    if (!d) return -1;
    int n = 0;
    while (const dirent* e = readdir(d))
        if (e->d_name[0] != '.') ++n;
    closedir(d);
    return n - 1;  // the directory's own descriptor
}

void print_platform_counts() {}
#endif

// Reports and waits for the script's go, a file, with a generous deadline.
bool checkpoint(int cycle, const std::string& sync) {
    std::printf("checkpoint %d rss_kib %ld fds %d", cycle, resident_kib(), open_descriptors());
    print_platform_counts();
    std::printf("\n");
    std::fflush(stdout);
    if (sync == "-") return true;
    const std::string go = sync + "/go" + std::to_string(cycle);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    struct stat st;
    while (stat(go.c_str(), &st) != 0) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool open_screen() {
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 2, 0, 0) == 0) return true;
    std::printf("open failed: %s\n", pscreen_error_text());
    return false;
}

bool screen_cycle(int) {
    if (!open_screen()) return false;
    screen_line(0, 0, 0, 639, 479, PSCREEN_COLOR_CURRENT, PSCREEN_LINE, PSCREEN_STYLE_SOLID, 0);
    screen_close();
    return true;
}

bool picture_cycle(int cycle, const std::string& sync) {
    uint32_t colours[16];
    for (uint32_t i = 0; i < 16; ++i) colours[i] = PSCREEN_RGB(cycle + i * 16, i * 8, 255 - i);
    if (screen_palette_set_range(static_cast<int32_t>(cycle % 240), 16, colours) != 0) return false;
    screen_locate(1 + cycle % 30, 1);
    screen_printf("cycle %d: text on the screen", cycle);
    screen_ellipse(320, 240, static_cast<float>(10 + cycle % 200), 50, static_cast<uint32_t>(cycle % 256), 1);
#ifdef _WIN32
    const char* file = "/page.bmp";  // a Windows build has no PNG
#else
    const char* file = "/page.png";
#endif
    const std::string path = (sync == "-" ? std::string(".") : sync) + file;
    if (screen_save_image(path.c_str()) != 0 || screen_load_image(path.c_str(), 0, 0, PSCREEN_IMAGE_PALETTE) != 0) {
        std::printf("image failed at cycle %d: %s\n", cycle, pscreen_error_text());
        return false;
    }
    return key_poll() >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const bool screens = std::strcmp(argv[1], "screens") == 0;
    const int cycles = std::atoi(argv[2]);
    const std::string sync = argv[3];
    const int warm = cycles / 4;
    if (!screens && !open_screen()) return 1;
    for (int i = 1; i <= cycles; ++i) {
        if (!(screens ? screen_cycle(i) : picture_cycle(i, sync))) {
            std::printf("cycle %d failed\n", i);
            return 1;
        }
        if ((i == warm || i == cycles) && !checkpoint(i, sync)) return 3;
    }
    screen_close();
    return 0;
}
