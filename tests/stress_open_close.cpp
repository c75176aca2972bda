// Opens and closes the screen many times on the real back end and prints the resident memory
// after 10, 100 and every later hundred cycles, so a script can check that nothing accumulates.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "screen/screen.h"

using namespace pscreen;

namespace {
long resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}
}  // namespace

int main(int argc, char** argv) {
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 1000;
    for (int i = 1; i <= cycles; ++i) {
        if (screen_open(18, 8, 2, 0, 0) != 0) {
            std::printf("open failed at cycle %d\n", i);
            return 1;
        }
        screen_line(0, 0, 0, 639, 479, COLOR_CURRENT, 0, 0xFFFF, 0);
        screen_close();
        if (i == 10 || i % 100 == 0) std::printf("cycle %d rss_kib %ld\n", i, resident_kib());
        std::fflush(stdout);
    }
    return 0;
}
