// Load and bad-input tests of the screen and the key queue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <span>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "input/key_queue.h"
#include "screen/driver_choice.h"
#include "screen/window_title.h"
#include "screen/operation_switch.h"
#include "screen/screen.h"
#include "locked_driver.h"

using namespace pscreen;

namespace {

// One entry for each call of refusing_start, so a test can count how often opening tried the
// driver. SetUp clears it.
std::vector<std::string> attempts;

// A negative result says the driver did not start, which sends the search on to the next
// candidate.
int32_t refusing_start(const char*, int32_t, int32_t, int32_t, int32_t, int32_t) {
    attempts.emplace_back("refused");
    return -1;
}

const PresentationDriver REFUSING = {
    .name = "Refusing",
    .start = refusing_start,
    .lock = driver_nothing,
    .unlock = driver_nothing,
    .set_palette_entry = driver_ignore_palette_entry,
};
const PresentationDriver* const REFUSING_LIST[] = {&REFUSING};

// Gives each test an unset driver variable and an empty attempts list. Afterwards it closes the
// screen, resets the driver list, restores the variable and drains the key queue, all of which are
// shared by the whole process.
class Stress : public ::testing::Test {
protected:
    void SetUp() override {
        const char* s = std::getenv(DRIVER_ENV);
        // The optional tells an unset variable from an empty one. The text is copied because a
        // later setenv may invalidate the pointer from getenv.
        saved_setting = s ? std::optional<std::string>(s) : std::nullopt;
        unsetenv(DRIVER_ENV);
        attempts.clear();
    }
    void TearDown() override {
        // The screen is closed first, while the list its driver came from is still set.
        screen_close();
        set_driver_list({});
        if (saved_setting) setenv(DRIVER_ENV, saved_setting->c_str(), 1);
        else unsetenv(DRIVER_ENV);
        // Keys left over from one test would otherwise be read by the next.
        while (key_take() != 0 || key_hit() != 0) {
        }
    }
    std::optional<std::string> saved_setting;
};

TEST_F(Stress, TenMillionPushesKeepOrderAndDropExactlyTheOldest) {
    set_driver_list(locked_driver::LIST);
    ASSERT_EQ(screen_open(18, 8, 1, 0, 0), 0);
    // STRESS_PUSHES shortens or lengthens the run.
    const int32_t total = std::getenv("STRESS_PUSHES") ? std::atoi(std::getenv("STRESS_PUSHES")) : 10'000'000;
    // Indexed by key code. Codes start at 1 because 0 means no key, hence the extra element. Only
    // the pushing thread writes here, and the test reads it after the join.
    std::vector<char> dropped(static_cast<size_t>(total) + 1, 0);
    std::thread window([&] {
        for (int32_t code = 1; code <= total; ++code) {
            // Held over both the look at the queue and the push: if a key could be taken in
            // between, a code might be marked as dropped although it was delivered.
            std::lock_guard<std::mutex> hold(locked_driver::presentation_mutex);
            // Adding the slot count keeps the difference from going negative once the write index
            // has wrapped. With 16 slots, read 14 and write 13 give 15 pending. That is full: one
            // slot stays unused because equal indices mean empty.
            const int32_t pending = (key_queue.write_index - key_queue.read_index + KEY_QUEUE_SLOTS) % KEY_QUEUE_SLOTS;
            // The oldest code has to be noted before key_push, which gives up its slot.
            if (pending == KEY_QUEUE_SLOTS - 1) dropped[key_queue.slots[key_queue.read_index]] = 1;
            key_push(code);
        }
    });
    std::vector<char> received(static_cast<size_t>(total) + 1, 0);
    int32_t last = 0;
    bool in_order = true;
    for (;;) {
        const KeyCode code = key_take();
        if (code == 0) {
            // An empty queue is not the end, since the pusher may just be slower. The loop ends
            // once the last code has arrived.
            if (last == total) break;
            bool pusher_done;
            {
                std::lock_guard<std::mutex> hold(locked_driver::presentation_mutex);
                // A second way out in case the last code never arrives: the queue is empty and the
                // slot written last holds that code, so nothing more will come. Without it a lost
                // final key would keep the loop running forever.
                pusher_done = key_queue.read_index == key_queue.write_index && key_queue.slots[(key_queue.write_index + KEY_QUEUE_SLOTS - 1) % KEY_QUEUE_SLOTS] == total;
            }
            if (pusher_done) break;
            continue;
        }
        // Codes must strictly rise. Gaps are allowed, since keys may be dropped, but a repeat or a
        // step back is not.
        in_order = in_order && code > last;
        last = code;
        received[code] = 1;
    }
    // From here on dropped can be read without a lock.
    window.join();
    EXPECT_TRUE(in_order);
    int64_t lost = 0, both = 0;
    // Each code must be in exactly one of the two lists: in neither it was lost, in both it was
    // delivered after being counted as dropped.
    for (int32_t code = 1; code <= total; ++code) {
        if (!received[code] && !dropped[code]) ++lost;
        if (received[code] && dropped[code]) ++both;
    }
    EXPECT_EQ(lost, 0) << "codes neither taken nor dropped as the oldest";
    EXPECT_EQ(both, 0) << "codes dropped yet taken";
    RecordProperty("pushes", total);
}

#if defined(__SANITIZE_THREAD__)
// GCC announces the sanitizer with a macro and Clang through __has_feature, so both are asked.
constexpr bool UNDER_THREAD_SANITIZER = true;
#elif defined(__has_feature)
constexpr bool UNDER_THREAD_SANITIZER = __has_feature(thread_sanitizer);
#else
constexpr bool UNDER_THREAD_SANITIZER = false;
#endif

// Opens with every mode, depth, page count and flag value give the defined results.
TEST_F(Stress, EveryOpenArgumentGivesTheDefinedResult) {
    setenv(DRIVER_ENV, "null", 1);
    // The lowest value is written as a subtraction because 2147483648 does not fit an int. The
    // list also runs through the unused numbers 3 to 6 and just past the last mode, 21.
    const int32_t modes[] = {-2147483647 - 1, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 1000};
    const int32_t depths[] = {-1, 0, 1, 4, 8, 15, 16, 24, 32, 64};
    const int32_t pages[] = {-5, 0, 1, 3};
    const int32_t all_flags[] = {0, SCREEN_NO_WINDOW, SCREEN_FULLSCREEN, SCREEN_OPENGL, SCREEN_NO_SWITCH, SCREEN_QUIET, 0x7FFFFFFF};
    // Under ThreadSanitizer an open costs a hundred times more, and what it looks for (the threads
    // of an open and a close) is the same for every flag value: two values do there, the other
    // builds take the whole sweep.
    const std::span<const int32_t> flags(all_flags, UNDER_THREAD_SANITIZER ? 2 : std::size(all_flags));
    for (int32_t mode : modes)
        for (int32_t depth : depths)
            for (int32_t p : pages)
                for (int32_t f : flags) {
                    SCOPED_TRACE(::testing::Message() << "mode " << mode << " depth " << depth << " pages " << p << " flags " << f);
                    // Every round starts from a known open screen, so a bad mode has something to
                    // leave alone and mode 0 something to close.
                    ASSERT_EQ(screen_open(18, 8, 1, SCREEN_NO_WINDOW, 0), 0);
                    const int32_t result = screen_open(mode, depth, p, f, 0);
                    const bool bad_mode = mode < 0 || mode > 21 || (mode >= 3 && mode <= 6);
                    if (bad_mode) {
                        EXPECT_EQ(result, 1);
                        EXPECT_EQ(last_error(), 1);
                        ASSERT_NE(current_context, nullptr) << "a bad mode must leave the open screen open";
                        EXPECT_EQ(current_context->mode, 18);
                        continue;
                    }
                    EXPECT_EQ(result, 0);
                    if (mode == 0) {
                        EXPECT_EQ(current_context, nullptr);
                        EXPECT_FALSE(graphics_switched_in());
                        continue;
                    }
                    GraphicsContext* ctx = current_context;
                    ASSERT_NE(ctx, nullptr);
                    const ScreenMode& row = SCREEN_MODES[mode];
                    // Works out the expected depth, and the order counts. Modes up to 13 keep
                    // their own depth, higher ones take a listed request, OpenGL raises the result
                    // to at least 16, and last 24 is stored as 32 and 15 as 16. Mode 18 asked for
                    // 8 with OpenGL therefore gives 16.
                    int32_t want = row.depth;
                    if (mode > 13 && (depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32)) want = depth;
                    // A negative value has its high bits set without asking for each of them, so
                    // the bit is tested only from 0 up.
                    if (f >= 0 && (f & SCREEN_OPENGL) && want < 16) want = 16;
                    if (want == 24) want = 32;
                    if (want == 15) want = 16;
                    EXPECT_EQ(ctx->depth, want);
                    EXPECT_EQ(ctx->page_count, p < 1 ? 1 : p);
                    EXPECT_EQ(ctx->width, row.width);
                    // Bytes for each pixel are rounded up, so depths 1, 4 and 8 all take one byte,
                    // 16 takes two and 32 four.
                    EXPECT_EQ(ctx->pitch, row.width * ((want + 7) / 8));
                    EXPECT_TRUE(graphics_switched_in());
                    // The screen is usable: a line across it stays inside every page.
                    screen_line(0, -1e9f, -1e9f, 1e9f, 1e9f, COLOR_CURRENT, 0, 0xFFFF, 0);
                    screen_clear(ARG_OMITTED);
                }
}

TEST_F(Stress, DriverSettingThatNamesNothingOrIsHugeOnlyChangesTheChoice) {
    set_driver_list(REFUSING_LIST);
    const std::string huge(100000, 'x');
    for (const std::string& setting : {std::string("nothing-by-this-name"), huge, std::string("")}) {
        // The expected count holds for one setting, so the list starts empty each time.
        attempts.clear();
        setenv(DRIVER_ENV, setting.c_str(), 1);
        EXPECT_EQ(screen_open(18, 8, 2, 0, 0), 1);
        EXPECT_EQ(last_error(), 1);
        EXPECT_EQ(current_context, nullptr);
        // Passes 1 and 3 try only the named back end (none here); passes 2 and 4 try every one twice.
        EXPECT_EQ(attempts.size(), 4u) << "setting of length " << setting.size();
    }
    set_driver_list(locked_driver::LIST);
    // The same oversized name with a driver that does start: the setting matches nothing, yet the
    // screen opens with the driver from the list.
    setenv(DRIVER_ENV, huge.c_str(), 1);
    EXPECT_EQ(screen_open(18, 8, 2, 0, 0), 0);
    ASSERT_NE(current_context, nullptr);
    EXPECT_EQ(current_context->driver, &locked_driver::DRIVER);
}

}  // namespace
