// The pointer, cursor and title rules of the shared window layer, driven without a window thread:
// the events a platform reports, what the program reads through the screen's mouse operations, and
// the requests the window's owner carries out at its tick.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "locked_driver.h"
#include "present/window_system.h"
#include "pscreen/mouse.h"
#include "pscreen/window.h"
#include "screen/driver_choice.h"
#include "screen/screen.h"
#include "screen/window_title.h"

using namespace pscreen;

namespace {

// What the fake window carried out at its ticks, in order.
std::vector<std::string> applied;
// Where the fake window shows the picture; the requests aim into it.
PixelRect shown{0, 0, 640, 480};

void nothing() {}

void record_requests() {
    WindowPointer& p = window_state.pointer;
    if (p.move_pending) {
        int32_t x = 0, y = 0;
        window_pointer_target(shown, &x, &y);
        applied.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    if (p.cursor_changed) applied.push_back(p.cursor_hidden ? "hide" : "show");
    if (p.title_changed) applied.push_back(std::string("title ") + window_state.title);
    p.move_pending = p.cursor_changed = p.title_changed = false;
}

const WindowHooks HOOKS = {
    .window_start = [] { return 0; },
    .window_stop = nothing,
    .present_step = nothing,
    .handle_events = nothing,
    .apply_requests = record_requests,
};

// A windowed back end without its thread: the test plays the update thread by calling window_tick.
int32_t start(const char* title, int32_t width, int32_t height, int32_t, int32_t, int32_t) {
    window_state_clear();
    WindowState& ws = window_state;
    ws.hooks = &HOOKS;
    ws.title = title;
    ws.width = width;
    ws.height = height;
    return 0;
}

const PresentationDriver WINDOWED = {
    .name = "Windowed",
    .start = start,
    .lock = presentation_lock_take,
    .unlock = presentation_lock_release,
    .set_palette_entry = window_set_palette_entry,
    .read_pointer = window_read_pointer,
    .move_pointer = window_move_pointer,
    .set_title = window_set_title,
};
const PresentationDriver* const LIST[] = {&WINDOWED};

struct Pointer {
    int32_t result, x, y, wheel, buttons;
    bool operator==(const Pointer&) const = default;
};

void PrintTo(const Pointer& p, std::ostream* os) {
    *os << "{" << p.result << ", " << p.x << ", " << p.y << ", " << p.wheel << ", " << p.buttons << "}";
}

Pointer read_mouse() {
    Pointer p{};
    p.result = screen_read_mouse(&p.x, &p.y, &p.wheel, &p.buttons);
    return p;
}

// An event as the window thread reports it: under the presentation lock.
template <typename Event>
void event(Event e) {
    std::lock_guard<FairLock> hold(window_state.presentation_lock);
    e();
}

class WindowPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        locked_driver::reset_all();
        applied.clear();
        shown = {0, 0, 640, 480};
        locked_driver::set_env(DRIVER_ENV, nullptr);
        set_driver_list(LIST);
        saved_title_ = window_title;
    }
    void TearDown() override {
        screen_close();
        locked_driver::reset_all();
        window_state_clear();
        std::snprintf(window_title, WINDOW_TITLE_SIZE, "%s", saved_title_.c_str());
    }
    locked_driver::DriverEnvGuard env_;
    std::string saved_title_;
};

TEST_F(WindowPointerTest, EventsBecomePagePixelsButtonsAndAWheelCount) {
    ASSERT_EQ(screen_open(18, 8, 1, 0, 0), 0);
    EXPECT_EQ(read_mouse(), (Pointer{PSCREEN_MOUSE_OUTSIDE, 0, 0, 0, 0}));  // not yet seen over the picture
    event([] {
        window_on_pointer_move(shown, 100, 200, true);
        window_on_pointer_button(POINTER_LEFT, true);
        window_on_pointer_button(POINTER_MIDDLE, true);
        window_on_pointer_wheel(1);
        window_on_pointer_wheel(1);
        window_on_pointer_wheel(-3);
    });
    EXPECT_EQ(read_mouse(), (Pointer{PSCREEN_MOUSE_INSIDE, 100, 200, -1, PSCREEN_BUTTON_LEFT | PSCREEN_BUTTON_MIDDLE}));
    event([] { window_on_pointer_button(POINTER_LEFT, false); });
    EXPECT_EQ(read_mouse().buttons, PSCREEN_BUTTON_MIDDLE);
    // Beside the picture (in a larger window) the nearest edge pixel is reported as outside.
    event([] { window_on_pointer_move(shown, 700, 10, true); });
    EXPECT_EQ(read_mouse(), (Pointer{PSCREEN_MOUSE_OUTSIDE, 639, 10, -1, PSCREEN_BUTTON_MIDDLE}));
    event([] { window_on_pointer_move(shown, -5, -1, true); });
    EXPECT_EQ(read_mouse(), (Pointer{PSCREEN_MOUSE_OUTSIDE, 0, 0, -1, PSCREEN_BUTTON_MIDDLE}));
    // Over the picture but the pointer has left the window (a crossing reports that).
    event([] { window_on_pointer_move(shown, 5, 5, false); });
    EXPECT_EQ(read_mouse().result, PSCREEN_MOUSE_OUTSIDE);
    // Losing the focus forgets the buttons held: their release goes to another window.
    event([] { window_on_activate(false); });
    EXPECT_EQ(read_mouse().buttons, 0);
    EXPECT_FALSE(current_context->has(ctx_flag::auto_locked | ctx_flag::screen_locked));
    // Any null output is skipped.
    EXPECT_EQ(screen_read_mouse(nullptr, nullptr, nullptr, nullptr), PSCREEN_MOUSE_OUTSIDE);
}

TEST_F(WindowPointerTest, AClickBetweenTwoReadsIsReadOnceAsHeldWhereItHappened) {
    ASSERT_EQ(screen_open(18, 8, 1, 0, 0), 0);
    event([] {
        window_on_pointer_move(shown, 30, 40, true);
        window_on_pointer_button(POINTER_LEFT, true);
        window_on_pointer_button(POINTER_LEFT, false);
        window_on_pointer_move(shown, 50, 60, true);
        window_on_pointer_button(POINTER_RIGHT, true);
        window_on_pointer_button(POINTER_RIGHT, false);
        window_on_pointer_move(shown, 700, 60, true);  // and off the picture before the read
    });
    EXPECT_EQ(read_mouse(), (Pointer{PSCREEN_MOUSE_INSIDE, 30, 40, 0, PSCREEN_BUTTON_LEFT | PSCREEN_BUTTON_RIGHT}));
    EXPECT_EQ(read_mouse(), (Pointer{PSCREEN_MOUSE_OUTSIDE, 639, 60, 0, 0}));
    // A press beside the picture is read there, as outside.
    event([] {
        window_on_pointer_button(POINTER_MIDDLE, true);
        window_on_pointer_move(shown, 5, 6, true);
    });
    EXPECT_EQ(read_mouse(), (Pointer{PSCREEN_MOUSE_OUTSIDE, 639, 60, 0, PSCREEN_BUTTON_MIDDLE}));
    EXPECT_EQ(read_mouse(), (Pointer{PSCREEN_MOUSE_INSIDE, 5, 6, 0, PSCREEN_BUTTON_MIDDLE}));  // still held
}

TEST_F(WindowPointerTest, ScaledPictureAndDoubledLinesReadAsPagePixels) {
    struct Case {
        int32_t mode;
        PixelRect shown;  // where the window shows the picture
        int32_t x, y;     // client position
        Pointer expected;
    };
    const Case cases[] = {
        // Twice the size, centred with bars left and right: each page pixel is 2 x 2 client pixels.
        {18, {160, 0, 1280, 960}, 160 + 201, 401, {PSCREEN_MOUSE_INSIDE, 100, 200, 0, 0}},
        {18, {160, 0, 1280, 960}, 159, 401, {PSCREEN_MOUSE_OUTSIDE, 0, 200, 0, 0}},
        {18, {160, 0, 1280, 960}, 160 + 1279, 959, {PSCREEN_MOUSE_INSIDE, 639, 479, 0, 0}},
        // 640 x 200 shown on 400 display lines: two lines per page row.
        {8, {0, 0, 640, 400}, 7, 399, {PSCREEN_MOUSE_INSIDE, 7, 199, 0, 0}},
        {8, {0, 0, 640, 400}, 7, 3, {PSCREEN_MOUSE_INSIDE, 7, 1, 0, 0}},
        // The same, doubled again by the scale.
        {8, {0, 0, 1280, 800}, 1279, 799, {PSCREEN_MOUSE_INSIDE, 639, 199, 0, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(screen_open(c.mode, 8, 1, 0, 0), 0);
        event([&] { window_on_pointer_move(c.shown, c.x, c.y, true); });
        EXPECT_EQ(read_mouse(), c.expected) << "mode " << c.mode << " at " << c.x << "," << c.y;
    }
}

TEST_F(WindowPointerTest, MovesCursorAndTitleWaitForTheTick) {
    ASSERT_EQ(screen_open(18, 8, 1, 0, 0), 0);
    screen_set_mouse(1000, 2000, PSCREEN_CURSOR_HIDE);  // clamped to the page
    screen_set_title("Renamed");
    EXPECT_TRUE(applied.empty());
    window_tick();
    EXPECT_EQ(applied, (std::vector<std::string>{"move 639,479", "hide", "title Renamed"}));
    applied.clear();
    screen_set_mouse(-1, 5, PSCREEN_CURSOR_SHOW);  // a negative coordinate moves nothing
    screen_set_mouse(5, 5, 7);                     // neither hide nor show: the cursor stays
    window_tick();
    EXPECT_EQ(applied, (std::vector<std::string>{"move 5,5", "show"}));
    applied.clear();
    window_tick();
    EXPECT_TRUE(applied.empty());  // each request is carried out once

    // Onto a scaled picture: the centre of the client pixels showing the page pixel.
    shown = {160, 0, 1280, 960};
    screen_set_mouse(100, 200, PSCREEN_CURSOR_KEEP);
    window_tick();
    EXPECT_EQ(applied, (std::vector<std::string>{"move 360,400"}));
}

TEST_F(WindowPointerTest, DoubledLinesMoveOntoTheRowsFirstLine) {
    ASSERT_EQ(screen_open(8, 4, 1, 0, 0), 0);  // 640 x 200, each row shown on two lines
    ASSERT_EQ(window_state.height, 400);
    shown = {0, 0, 640, 400};
    screen_set_mouse(5, 150, PSCREEN_CURSOR_KEEP);
    screen_set_mouse(5, 500, PSCREEN_CURSOR_KEEP);  // the later request counts, clamped to row 199
    window_tick();
    EXPECT_EQ(applied, std::vector<std::string>{"move 5,398"});
}

TEST_F(WindowPointerTest, TitleIsKeptCutAndShownByLaterScreens) {
    screen_set_title("Before the open");  // no screen: only remembered
    EXPECT_STREQ(window_title, "Before the open");
    ASSERT_EQ(screen_open(18, 8, 1, 0, 0), 0);
    EXPECT_STREQ(window_state.title, "Before the open");
    // A title longer than the buffer is cut to 127 bytes, never inside a UTF-8 character.
    const std::string long_title(300, 't');
    screen_set_title(long_title.c_str());
    EXPECT_EQ(std::string(window_title), long_title.substr(0, 127));
    const std::string accented = std::string(126, 'a') + "\xC3\xA9";  // 'é' would end at byte 128
    screen_set_title(accented.c_str());
    EXPECT_EQ(std::string(window_title), std::string(126, 'a'));
    screen_set_title(nullptr);
    EXPECT_STREQ(window_title, "");
    EXPECT_FALSE(current_context->has(ctx_flag::auto_locked | ctx_flag::screen_locked));
}

TEST(WindowPointerHeadless, NoWindowMeansNoMouse) {
    ASSERT_EQ(screen_open(18, 8, 1, -1, 0), 0);  // headless
    int32_t x = 7, y = 7, wheel = 7, buttons = 7;
    EXPECT_EQ(screen_read_mouse(&x, &y, &wheel, &buttons), PSCREEN_MOUSE_NONE);
    EXPECT_EQ(x | y | wheel | buttons, 0);
    screen_set_mouse(1, 1, PSCREEN_CURSOR_HIDE);  // harmless
    screen_close();
    x = y = wheel = buttons = 7;
    EXPECT_EQ(screen_read_mouse(&x, &y, &wheel, &buttons), PSCREEN_MOUSE_NONE);  // no screen at all
    EXPECT_EQ(x | y | wheel | buttons, 0);
}

TEST(WindowMapping, PixelToWindowInvertsTheMapping) {
    ASSERT_EQ(screen_open(18, 8, 1, -1, 0), 0);
    float wx = 0, wy = 0;
    screen_pixel_to_window(10, 20, &wx, &wy);  // no mapping: the pixel itself
    EXPECT_EQ(wx, 10.0f);
    EXPECT_EQ(wy, 20.0f);
    struct Case {
        float x1, y1, x2, y2;
        int32_t orientation;
    };
    for (const Case& c : {Case{-1, 1, 1, -1, 0}, Case{0, 0, 639, 479, 1}, Case{-100, -50, 300, 250, 0}}) {
        screen_set_window(c.x1, c.y1, c.x2, c.y2, c.orientation);
        for (const int32_t px : {0, 1, 319, 638, 639})
            for (const int32_t py : {0, 7, 240, 479}) {
                screen_pixel_to_window(px, py, &wx, &wy);
                const PixelPoint back = window_to_pixel(wx, wy);
                EXPECT_EQ(back.x, px) << c.x1 << " " << px << "," << py;
                EXPECT_EQ(back.y, py) << c.x1 << " " << px << "," << py;
            }
    }
    screen_pixel_to_window(1, 1, nullptr, nullptr);  // null outputs are skipped
    screen_close();
    wx = wy = 5;
    screen_pixel_to_window(1, 1, &wx, &wy);
    EXPECT_EQ(wx, 0.0f);
    EXPECT_EQ(wy, 0.0f);
}

}  // namespace
