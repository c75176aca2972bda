// Shared pieces of the screen tests: fake back ends that record what the screen asks of them, and
// a fixture that leaves no screen, no replaced back-end list and no pending key behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "environment.h"
#include "input/key_queue.h"
#include "screen/driver_choice.h"
#include "screen/window_title.h"
#include "screen/screen.h"

using namespace pscreen;

namespace screen_test {

using test_support::set_env;

// One call a fake back end received.
struct Call {
    int driver;  // index into FAKE_NAMES
    std::string what;
    int32_t width = 0, height = 0, depth = 0, rate = 0, flags = 0;
    std::string title = {};
};

inline const char* const FAKE_NAMES[] = {"Alpha", "Beta", "Gamma"};

// What the fakes saw and how they answer. Reset by the fixture.
struct Recorder {
    std::vector<Call> calls;
    int starts_before_success[3] = {-1, -1, -1};  // -1: every start fails; n: the (n+1)-th succeeds
    int starts[3] = {0, 0, 0};
    int locks = 0, unlocks = 0;
    bool locked = false;
    bool palette_outside_lock = false;
    int marks_at_lock = -1, marks_at_unlock = -1;  // dirty marks set at the last lock / unlock
    std::vector<std::pair<int32_t, uint32_t>> palette;  // index, packed colour
    bool stop_announces = false;  // stop writes a line to stderr (seen by exit tests)
};
inline Recorder rec;

inline int marks_set() {
    const GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->dirty) return -1;
    int n = 0;
    for (int32_t i = 0; i < ctx->height * ctx->line_multiplier; ++i) n += ctx->dirty[i] != 0;
    return n;
}

template <int I>
int32_t fake_start(const char* title, int32_t w, int32_t h, int32_t d, int32_t rate, int32_t flags) {
    rec.calls.push_back({I, "start", w, h, d, rate, flags, title ? title : ""});
    const int n = rec.starts[I]++;
    return rec.starts_before_success[I] >= 0 && n >= rec.starts_before_success[I] ? 0 : -1;
}
template <int I>
void fake_stop() {
    rec.calls.push_back(Call{I, "stop", 0, 0, 0, 0, 0, ""});
    if (rec.stop_announces) std::fprintf(stderr, "back end %s stopped\n", FAKE_NAMES[I]);
}
template <int I>
void fake_lock() {
    ++rec.locks;
    rec.locked = true;
    rec.marks_at_lock = marks_set();
    rec.calls.push_back(Call{I, "lock", 0, 0, 0, 0, 0, ""});
}
template <int I>
void fake_unlock() {
    ++rec.unlocks;
    rec.locked = false;
    rec.marks_at_unlock = marks_set();
    rec.calls.push_back(Call{I, "unlock", 0, 0, 0, 0, 0, ""});
}
template <int I>
void fake_palette(int32_t index, int32_t r, int32_t g, int32_t b) {
    if (!rec.locked) rec.palette_outside_lock = true;
    rec.palette.emplace_back(index, static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 |
                                        static_cast<uint32_t>(b) << 16);
}

template <int I>
constexpr PresentationDriver fake_driver() {
    return PresentationDriver{
        .name = FAKE_NAMES[I],
        .start = fake_start<I>,
        .stop = fake_stop<I>,
        .lock = fake_lock<I>,
        .unlock = fake_unlock<I>,
        .set_palette_entry = fake_palette<I>,
        // The fakes stand in for any back end, so every program reaches their starts.
        .serves_opengl = true,
    };
}
inline const PresentationDriver ALPHA = fake_driver<0>();
inline const PresentationDriver BETA = fake_driver<1>();
inline const PresentationDriver GAMMA = fake_driver<2>();
inline const PresentationDriver* const FAKE_LIST[] = {&ALPHA, &BETA, &GAMMA};
inline const PresentationDriver* const ALPHA_ONLY[] = {&ALPHA};

// Packed colour: red in bits 0-7, green 8-15, blue 16-23.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv(DRIVER_ENV)) saved_setting_ = v;
        screen_close();
        set_driver_list({});
        set_env(DRIVER_ENV, nullptr);
        rec = Recorder{};
    }
    void TearDown() override {
        screen_close();
        set_driver_list({});
        set_env(DRIVER_ENV, saved_setting_ ? saved_setting_->c_str() : nullptr);
        key_queue.read_index = key_queue.write_index;
        key_queue.arrived = 0;
        rec = Recorder{};
    }

    // Headless screen: no back end is tried.
    static void open_headless(int32_t mode = 18, int32_t pages = 2) {
        ASSERT_EQ(screen_open(mode, 8, pages, SCREEN_NO_WINDOW, 0), 0);
    }
    // A screen on the recording back end Alpha, chosen the ordinary way (flags 0, no setting).
    static void open_recorded(int32_t mode = 18, int32_t pages = 2) {
        set_driver_list(ALPHA_ONLY);
        rec.starts_before_success[0] = 0;
        ASSERT_EQ(screen_open(mode, 8, pages, 0, 0), 0);
        ASSERT_EQ(current_context->driver, &ALPHA);
        forget_calls();
    }
    static void forget_calls() {
        rec.calls.clear();
        rec.locks = rec.unlocks = 0;
        rec.marks_at_lock = rec.marks_at_unlock = -1;
        rec.palette.clear();
    }
    static void clear_marks() {
        GraphicsContext* ctx = current_context;
        for (int32_t i = 0; i < ctx->height * ctx->line_multiplier; ++i) ctx->dirty[i] = 0;
    }
    // Display lines whose mark is set, as [first, last] runs.
    static std::vector<std::pair<int, int>> marked_runs() {
        std::vector<std::pair<int, int>> runs;
        const GraphicsContext* ctx = current_context;
        const int n = ctx->height * ctx->line_multiplier;
        for (int i = 0; i < n; ++i) {
            if (!ctx->dirty[i]) continue;
            int j = i;
            while (j + 1 < n && ctx->dirty[j + 1]) ++j;
            runs.emplace_back(i, j);
            i = j;
        }
        return runs;
    }
    static uint8_t* page(int i) { return current_context->pages[i]; }
    static uint8_t pixel(int pg, int x, int y) { return page(pg)[y * current_context->pitch + x]; }
    // Coordinates of the nonzero bytes of a depth-8 page, row by row.
    static std::vector<std::pair<int, int>> written(int pg) {
        std::vector<std::pair<int, int>> out;
        const GraphicsContext* ctx = current_context;
        for (int y = 0; y < ctx->height; ++y)
            for (int x = 0; x < ctx->width; ++x)
                if (page(pg)[y * ctx->pitch + x]) out.emplace_back(x, y);
        return out;
    }
    // Fills page pg behind the drawing operations' back, and says so as every writer must: its
    // rows no longer hold the page's last fill.
    static void fill_page(int pg, uint8_t value) {
        const GraphicsContext* ctx = current_context;
        std::memset(page(pg), value, static_cast<size_t>(ctx->height) * ctx->pitch);
        if (ctx->page_fill) std::memset(ctx->page_fill[pg].written, 1, static_cast<size_t>(ctx->height));
    }

private:
    std::optional<std::string> saved_setting_;
};

}  // namespace screen_test
