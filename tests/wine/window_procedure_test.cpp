// The Windows window layer in a real window (run under Wine with a display): class, geometry,
// thread priority, and the window procedure fed with posted messages. The GDI back
// end serves; its window procedure and shared layer are the same as DirectX's.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "input/key_queue.h"
#include "pscreen/mouse.h"
#include "screen/driver_choice.h"
#include "screen/window_title.h"
#include "present/window_system.h"
#include "present/windows/win_window.h"
#include "screen/graphics_context.h"
#include "screen/screen.h"

using namespace pscreen;

namespace {

const std::string CLOSE = "\xff\x6b";

// The next polled key, or "timeout" when none comes within a generous time.
std::string next_key() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < give_up) {
        std::string k = key_poll_text();
        if (!k.empty()) return k;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return "timeout";
}

HWND window_now() {
    auto_lock();
    const HWND w = windows_window.window;
    auto_unlock();
    return w;
}

class GdiWindow : public ::testing::Test {
protected:
    void SetUp() override {
        _putenv_s(DRIVER_ENV, "GDI");
        ASSERT_EQ(screen_open(18, 8, 2, 0, 0), 0);
        ASSERT_STREQ(current_context->driver->name, "GDI");
        ASSERT_NE(windows_window.window, nullptr);
        while (!key_poll_text().empty()) {
        }
    }
    void TearDown() override {
        screen_close();
        _putenv_s(DRIVER_ENV, "");
    }
    // Posts a message to the window; the update thread handles it in its next tick.
    static void post(UINT message, WPARAM wparam, LPARAM lparam) {
        ASSERT_TRUE(PostMessageA(window_now(), message, wparam, lparam));
    }
};

TEST_F(GdiWindow, ClassTitleAndCentredClientArea) {
    char class_name[256] = {};
    GetClassNameA(windows_window.window, class_name, sizeof class_name);
    EXPECT_EQ(std::string(class_name), std::string(WINDOW_CLASS_PREFIX) + window_title);
    char title[256] = {};
    GetWindowTextA(windows_window.window, title, sizeof title);
    EXPECT_STREQ(title, "unit_tests");

    RECT client{};
    GetClientRect(windows_window.window, &client);
    EXPECT_EQ(client.right - client.left, 640);
    EXPECT_EQ(client.bottom - client.top, 480);
    RECT outer{};
    GetWindowRect(windows_window.window, &outer);
    EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) >> 1);
    EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) >> 1);
    // GDI cannot go full screen, so it offers no maximise box.
    EXPECT_EQ(GetWindowLongA(windows_window.window, GWL_STYLE) & WS_MAXIMIZEBOX, 0);
}

TEST_F(GdiWindow, UpdateThreadRunsOneStepAboveNormal) {
    const DWORD thread_id = GetWindowThreadProcessId(windows_window.window, nullptr);
    ASSERT_NE(thread_id, GetCurrentThreadId());
    const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, thread_id);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_ABOVE_NORMAL);
    CloseHandle(thread);
}

TEST_F(GdiWindow, CloseRequestsQueueOneCodeEachAndTheWindowStays) {
    post(WM_CLOSE, 0, 0);
    post(WM_CLOSE, 0, 0);
    EXPECT_EQ(next_key(), CLOSE);
    EXPECT_EQ(next_key(), CLOSE);
    EXPECT_TRUE(IsWindow(window_now()));
}

TEST_F(GdiWindow, KeyAndCharacterMessagesThroughTheTranslation) {
    post(WM_KEYDOWN, VK_F1, (0x3B << 16) | 2);  // repeat count 2
    post(WM_CHAR, 0xE9, 1);                     // é in the ANSI code page
    post(WM_CHAR, 'x', 3);
    post(WM_SYSCHAR, 'q', 1);  // a system character queues nothing
    post(WM_KEYDOWN, VK_SHIFT, 0x2A << 16);  // no code of its own
    post(WM_CLOSE, 0, 0);
    const std::string expected[] = {"\xff\x3b", "\xff\x3b", "\x82", "x", "x", "x", CLOSE};
    for (const std::string& e : expected) EXPECT_EQ(next_key(), e);
}

TEST_F(GdiWindow, SystemKeysQueueNothingWhileInactive) {
    post(WM_ACTIVATEAPP, FALSE, 0);
    post(WM_SYSKEYDOWN, VK_F10, 0x44 << 16 | 1);
    post(WM_ACTIVATEAPP, TRUE, 0);
    post(WM_SYSKEYDOWN, VK_F10, 0x44 << 16 | 1);
    EXPECT_EQ(next_key(), "\xff\x44");
}

// The window that has the pointer captured on the window's own thread.
HWND captured() {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    const DWORD thread = GetWindowThreadProcessId(window_now(), nullptr);
    return GetGUIThreadInfo(thread, &info) ? info.hwndCapture : nullptr;
}

// Waits a generous time for the pointer read to report just these buttons; false if it never does.
// (Where the pointer reads depends on the real cursor as well, which these posted messages do not move.)
bool buttons_read(int32_t buttons) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < give_up) {
        int32_t held = -1;
        screen_read_mouse(nullptr, nullptr, nullptr, &held);
        if (held == buttons) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A held button keeps the pointer: the release outside the window still reaches it.
TEST_F(GdiWindow, AHeldButtonCapturesThePointerUntilItsRelease) {
    const LPARAM inside = MAKELPARAM(100, 50);
    const LPARAM outside = MAKELPARAM(static_cast<WORD>(-30), 50);
    post(WM_LBUTTONDOWN, MK_LBUTTON, inside);
    ASSERT_TRUE(buttons_read(PSCREEN_BUTTON_LEFT));
    EXPECT_EQ(captured(), window_now());
    post(WM_MOUSEMOVE, MK_LBUTTON, outside);
    EXPECT_TRUE(buttons_read(PSCREEN_BUTTON_LEFT));
    post(WM_LBUTTONUP, 0, outside);
    EXPECT_TRUE(buttons_read(0));
    EXPECT_EQ(captured(), nullptr);
    // Two buttons: capture lasts until the last of them is released.
    post(WM_LBUTTONDOWN, MK_LBUTTON, inside);
    post(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, inside);
    post(WM_LBUTTONUP, MK_RBUTTON, inside);
    ASSERT_TRUE(buttons_read(PSCREEN_BUTTON_RIGHT));
    EXPECT_EQ(captured(), window_now());
    post(WM_RBUTTONUP, 0, inside);
    EXPECT_TRUE(buttons_read(0));
    EXPECT_EQ(captured(), nullptr);
}

TEST_F(GdiWindow, MaximiseRequestRebuildsTheWindowStillWindowed) {
    const HWND before = window_now();
    post(WM_ACTIVATEAPP, TRUE, 0);
    post(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    HWND after = before;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (after == before && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        after = window_now();
    }
    ASSERT_NE(after, before) << "no new window";
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(IsWindow(before));
    EXPECT_EQ(window_state.flags & SCREEN_FULLSCREEN, 0);
    RECT client{};
    GetClientRect(after, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    post(WM_CLOSE, 0, 0);
    EXPECT_EQ(next_key(), CLOSE);
}

// True when the client pixel at x, y shows colour within a generous time.
bool pixel_becomes(HWND window, int x, int y, COLORREF colour) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < give_up) {
        const HDC dc = GetDC(window);
        const COLORREF now = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        if (now == colour) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

int marks_set() {
    const GraphicsContext* ctx = current_context;
    int n = 0;
    auto_lock();
    for (int32_t i = 0; i < ctx->height * ctx->line_multiplier; ++i) n += ctx->dirty[i] != 0;
    auto_unlock();
    return n;
}

// True when every mark is clear within a generous time. Activation and repaint requests from the
// desktop may mark lines again at any moment, so a single look could catch them set.
bool marks_become_clear() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < give_up) {
        if (marks_set() == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST_F(GdiWindow, MarkedLinesReachTheWindowInThePalettesColours) {
    GraphicsContext* ctx = current_context;
    const HWND window = window_now();
    auto_lock();
    ctx->visible_page[10 * ctx->pitch + 20] = 12;
    ctx->visible_page[400 * ctx->pitch + 30] = 12;
    mark_dirty(10, 10);
    mark_dirty(400, 400);
    auto_unlock();
    EXPECT_TRUE(pixel_becomes(window, 20, 10, RGB(255, 85, 85)));
    EXPECT_TRUE(pixel_becomes(window, 30, 400, RGB(255, 85, 85)));
    EXPECT_TRUE(marks_become_clear());

    // The palette hand-over: the entry is stored for the next tick, which repaints every line.
    auto_lock();
    ctx->palette[12] = 0x00FF00;  // green, packed red-low
    ctx->driver->set_palette_entry(12, 0, 255, 0);
    mark_dirty(0, ctx->height - 1);
    auto_unlock();
    EXPECT_TRUE(pixel_becomes(window, 20, 10, RGB(0, 255, 0)));
    EXPECT_TRUE(pixel_becomes(window, 30, 400, RGB(0, 255, 0)));
    EXPECT_TRUE(pixel_becomes(window, 0, 0, RGB(0, 0, 0)));
    EXPECT_TRUE(marks_become_clear());
}

// A repaint request redraws every display line: with doubled lines (mode 8 shows 200 page rows on
// 400 lines) the lower half of the window as well as the upper.
TEST(GdiRepaint, EveryDoubledLineIsRedrawn) {
    _putenv_s(DRIVER_ENV, "GDI");
    ASSERT_EQ(screen_open(8, 8, 1, 0, 0), 0);
    ASSERT_STREQ(current_context->driver->name, "GDI");
    GraphicsContext* ctx = current_context;
    ASSERT_EQ(ctx->line_multiplier, 2);
    const HWND window = window_now();
    const COLORREF light_red = RGB(255, 85, 85);  // entry 12 of the 16-colour palette
    auto_lock();
    for (int32_t y = 0; y < ctx->height; ++y)
        std::memset(ctx->visible_page + static_cast<size_t>(y) * ctx->pitch, 12, static_cast<size_t>(ctx->width));
    mark_all_dirty();
    auto_unlock();
    EXPECT_TRUE(pixel_becomes(window, 30, 20, light_red));
    EXPECT_TRUE(pixel_becomes(window, 30, 390, light_red));
    EXPECT_TRUE(marks_become_clear());

    // Something else paints over the window; the repaint request must bring the picture back.
    const HDC dc = GetDC(window);
    RECT client{0, 0, 640, 400};
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(window, dc);
    EXPECT_TRUE(pixel_becomes(window, 30, 390, RGB(0, 0, 0)));
    InvalidateRect(window, nullptr, FALSE);
    EXPECT_TRUE(pixel_becomes(window, 30, 20, light_red));
    EXPECT_TRUE(pixel_becomes(window, 30, 390, light_red)) << "the lower half was not redrawn";
    screen_close();
    _putenv_s(DRIVER_ENV, "");
}

// The screen-saver setting is shared by every program on the desktop, so concurrent test processes
// would disturb each other: tests/wine/run.sh checks it with one program at a time.
TEST(WindowsClass, UnregisteredWhenTheScreenCloses) {
    _putenv_s(DRIVER_ENV, "GDI");
    ASSERT_EQ(screen_open(18, 8, 2, 0, 0), 0);
    const std::string class_name = std::string(WINDOW_CLASS_PREFIX) + window_title;
    WNDCLASSA unused;
    EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), class_name.c_str(), &unused));
    screen_close();
    _putenv_s(DRIVER_ENV, "");
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), class_name.c_str(), &unused)) << "class left registered";
}

TEST(WindowsOpenGL, RefusesEveryScreenNotDrawnThroughOpenGL) {
    _putenv_s(DRIVER_ENV, "OpenGL");
    // The passes that try OpenGL alone choose nothing; a later pass's other back end serves.
    ASSERT_EQ(screen_open(18, 8, 2, 0, 0), 0);
    EXPECT_STRNE(current_context->driver->name, "OpenGL");
    screen_close();
    _putenv_s(DRIVER_ENV, "");
}

}  // namespace
