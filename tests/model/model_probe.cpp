// The model test's program: runs seeded random sequences of public operations on a windowed
// screen and, after each, says what the window must show: the visible page converted through the
// palette (below depth 8 a byte by its low depth bits). A driver (tests/model/model_driver.py, or
// the web test) compares the window with it and answers.
//
//   model_probe SEED COUNT LENGTH [ONLY_SEQUENCE MASK]   desktop: the driver answers on stdin
//   page ?args=SEED,COUNT,LENGTH[,ONLY_SEQUENCE,MASK]     browser: the driver answers with a key
//
// Sequence i (0 <= i < COUNT) draws from the seed SEED + i: a screen (mode or size, depth 1 to 32),
// then LENGTH operations from the table OPERATIONS, each chosen by weight. MASK (hexadecimal,
// one bit per operation, bit 0 the first) runs only the marked operations of ONLY_SEQUENCE, so the
// driver can shrink a failing sequence; the random draws are the same whichever run.
//
// Lines it prints (and what the driver answers):
//   window resize W H        the driver resizes the window (desktop only), then "ok"
//   check I CRC W H FILE     after some operations of sequence I and at its end: the window's
//                            picture must be (as soon as it can show it) the W x H RGB
//                            picture FILE (binary PPM; "-" in the browser) whose CRC-32 is CRC;
//                            the driver answers "ok" to go on or "stop"
//   op I N NAME              operation N of sequence I is NAME (before it runs)
//   done                     every sequence passed; the program ends with status 0
#include <pscreen.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model_operations.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <poll.h>
#endif

namespace model {

namespace {

struct Arguments {
    uint64_t seed = 1;
    int32_t count = 1;
    int32_t length = 20;
    int32_t only = -1;  // run only this sequence, with the operations of mask
    uint64_t mask = ~uint64_t{0};
};

#ifdef __EMSCRIPTEN__
// The page's ?args=, read on the page's thread (the program's worker has a location of its own).
char* page_arguments() {
    return reinterpret_cast<char*>(
        MAIN_THREAD_EM_ASM_INT({ return stringToNewUTF8(new URLSearchParams(location.search).get("args") || ""); }));
}
#endif

Arguments parse(int argc, char** argv) {
    std::vector<std::string> words;
#ifdef __EMSCRIPTEN__
    (void)argc;
    (void)argv;
    char* joined = page_arguments();
    std::string s = joined;
    std::free(joined);
    for (size_t at = 0; at <= s.size();) {
        const size_t comma = s.find(',', at);
        words.push_back(s.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
#else
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
#endif
    Arguments a;
    if (words.size() > 0 && !words[0].empty()) a.seed = std::strtoull(words[0].c_str(), nullptr, 10);
    if (words.size() > 1) a.count = std::atoi(words[1].c_str());
    if (words.size() > 2) a.length = std::atoi(words[2].c_str());
    if (words.size() > 4) {
        a.only = std::atoi(words[3].c_str());
        a.mask = std::strtoull(words[4].c_str(), nullptr, 16);
    }
    return a;
}

// The driver's answer: a line on stdin on the desktop, a key in the browser ('s' stops).
bool driver_says_go_on() {
#ifdef __EMSCRIPTEN__
    return key_wait() != 's';
#else
    // Waits through the library's pauses, so that a back end whose program thread presents (SDL)
    // shows the picture and takes the window's events (a resize) while the driver looks.
    pollfd in{0, POLLIN, 0};
    while (poll(&in, 1, 0) == 0) pause_ms(5);
    char line[64];
    if (!std::fgets(line, sizeof line, stdin)) return false;
    return std::strncmp(line, "ok", 2) == 0;
#endif
}

// CRC-32 (the polynomial of zlib and PNG), so the driver checks a picture with zlib.crc32.
uint32_t crc32_of(const std::vector<uint8_t>& bytes) {
    static uint32_t table[256];
    if (table[1] == 0)
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    uint32_t crc = 0xFFFFFFFFu;
    for (const uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The window's picture: the visible page through the palette, one RGB triple per display pixel
// (the 640 x 200 modes show each line twice). The page is read pixel by pixel in page coordinates,
// whatever the view and the coordinate window, which marks nothing and leaves the library's
// knowledge of the page as it was (the lock's release or the page pointer would not).
std::vector<uint8_t> expected_picture(int32_t& width, int32_t& height) {
    const int32_t work = screen_work_page(), visible = screen_visible_page();
    screen_set_pages(visible, -1);
    const int32_t w = screen_width(), h = screen_height(), depth = screen_depth();
    const int32_t lines = (screen_mode() == 2 || screen_mode() == 8) ? 2 : 1;
    uint32_t palette[256] = {};
    if (depth <= 8) screen_palette_get_range(0, 1 << depth, palette);
    std::vector<uint32_t> page(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) page[static_cast<size_t>(y) * w + x] = screen_get_pixel(x, y);
    screen_set_pages(work, -1);
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * lines * 3);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t v = page[static_cast<size_t>(y) * w + x];
            uint32_t r, g, b;
            if (depth <= 8) {
                const uint32_t c = palette[v & ((1u << depth) - 1)];
                r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
            } else if (depth == 16) {
                const uint32_t r5 = (v >> 11) & 31, g6 = (v >> 5) & 63, b5 = v & 31;
                r = r5 << 3 | r5 >> 2, g = g6 << 2 | g6 >> 4, b = b5 << 3 | b5 >> 2;
            } else {
                r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
            }
            for (int32_t k = 0; k < lines; ++k) {
                uint8_t* out = rgb.data() + ((static_cast<size_t>(y) * lines + k) * w + x) * 3;
                out[0] = static_cast<uint8_t>(r), out[1] = static_cast<uint8_t>(g), out[2] = static_cast<uint8_t>(b);
            }
        }
    width = w;
    height = h * lines;
    return rgb;
}

std::string write_picture(const std::vector<uint8_t>& rgb, int32_t w, int32_t h, int32_t sequence) {
#ifdef __EMSCRIPTEN__
    (void)rgb, (void)w, (void)h, (void)sequence;
    return "-";
#else
    const char* folder = std::getenv("MODEL_PICTURES");
    const std::string path = std::string(folder ? folder : "/tmp") + "/model-" + std::to_string(sequence) + ".ppm";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fprintf(f, "P6\n%d %d\n255\n", w, h);
        std::fwrite(rgb.data(), 1, rgb.size(), f);
        std::fclose(f);
    }
    return path;
#endif
}

// Says what the window must show now and waits for the driver; false when it says to stop.
bool check(int32_t i) {
    int32_t w = 0, h = 0;
    const std::vector<uint8_t> rgb = expected_picture(w, h);
    char line[512];
    std::snprintf(line, sizeof line, "check %d %08x %d %d %s", i, static_cast<unsigned>(crc32_of(rgb)), w, h,
                  write_picture(rgb, w, h, i).c_str());
    say(line);
    return driver_says_go_on();
}

// Runs sequence i, checking the window after some operations and at the end; false when the
// driver says to stop.
bool run_sequence(const Arguments& a, int32_t i) {
    Rng rng(a.seed + static_cast<uint64_t>(i));
    State state{rng};
    if (!open_random_screen(state)) return true;  // nothing this build can show: not a failure
    for (int32_t n = 0; n < a.length; ++n) {
        const Operation& op = pick_operation(rng);
        const bool run = a.only < 0 || (n < 64 && ((a.mask >> n) & 1));
        Rng draws = rng.split();  // the operation's own draws, the same whether it runs or not
        const bool check_after = rng.chance(op.check_percent);
        if (!run) continue;
        say("op " + std::to_string(i) + " " + std::to_string(n) + " " + op.name);
        state.rng = &draws;
        if (op.window_request) {
            std::string request;
            if (op.window_request(state, request)) {
                say(request);
                if (!driver_says_go_on()) return false;
            }
        } else {
            op.run(state);
        }
        state.rng = &rng;
        if (check_after && !check(i)) return false;
    }
    return check(i);
}

}  // namespace

}  // namespace model

int main(int argc, char** argv) {
    const model::Arguments a = model::parse(argc, argv);
    for (int32_t i = a.only >= 0 ? a.only : 0; i < (a.only >= 0 ? a.only + 1 : a.count); ++i)
        if (!model::run_sequence(a, i)) {
            screen_close();
            return 1;
        }
    model::say("done");
    screen_close();
    return 0;
}
