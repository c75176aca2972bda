// The choice of presentation back end: the order of attempts with and without a named back end,
// the full-screen toggling between passes, the refresh rate, the headless ways in, the failure
// when nothing starts, and the default title.
#include <string>
#include <vector>

#include "screen/operation_switch.h"
#include "screen_fixture.h"

using namespace pscreen;

namespace {

using namespace screen_test;

// One recorded start. The driver is an index into the fake list, and the defaulted equality lets
// whole sequences be compared in order.
struct Attempt {
    int driver;
    int32_t rate, flags;
    bool operator==(const Attempt&) const = default;
};

// Lets a failed comparison print the back end's name in place of raw bytes.
std::ostream& operator<<(std::ostream& os, const Attempt& a) {
    return os << FAKE_NAMES[a.driver] << "(rate " << a.rate << ", flags " << a.flags << ")";
}

// The recorder holds stops as well; they are dropped here and the starts keep their order. It
// covers everything since the calls were last cleared.
std::vector<Attempt> attempts() {
    std::vector<Attempt> out;
    for (const Call& c : rec.calls)
        if (c.what == "start") out.push_back({c.driver, c.rate, c.flags});
    return out;
}

// Each back end twice in a row, the refresh rate on the first of the two only.
std::vector<Attempt> all_six(int32_t rate, int32_t flags) {
    std::vector<Attempt> out;
    for (int d = 0; d < 3; ++d) {
        // For rate 75 and flags 0 the list begins (0, 75, 0), (0, 0, 0), (1, 75, 0), (1, 0, 0).
        out.push_back({d, rate, flags});
        out.push_back({d, 0, flags});
    }
    return out;
}
std::vector<Attempt> twice(int d, int32_t rate, int32_t flags) { return {{d, rate, flags}, {d, 0, flags}}; }
std::vector<Attempt> join(std::initializer_list<std::vector<Attempt>> parts) {
    std::vector<Attempt> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class ChoiceTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        set_driver_list(FAKE_LIST);
    }
    // Every start fails; checks the open's failure and returns the attempts made.
    static std::vector<Attempt> failing_open(int32_t flags, int32_t rate) {
        // Cleared first, so that the error read afterwards must come from this open.
        set_error(0);
        EXPECT_EQ(screen_open(18, 8, 2, flags, rate), 1);
        EXPECT_EQ(last_error(), 1);
        EXPECT_EQ(current_context, nullptr);
        EXPECT_FALSE(graphics_switched_in());
        return attempts();
    }
};

TEST_F(ChoiceTest, NoSettingTriesEachBackEndTwiceWindowedThenFullScreen) {
    EXPECT_EQ(failing_open(0, 75), join({all_six(75, 0), all_six(75, SCREEN_FULLSCREEN)}));
    // attempts reads all recorded calls, so the first open's twelve starts have to go before the
    // second.
    rec.calls.clear();
    // Toggling works on the flags as given: a full-screen request falls back to a window.
    EXPECT_EQ(failing_open(SCREEN_FULLSCREEN | SCREEN_NO_SWITCH, 0),
              join({all_six(0, SCREEN_FULLSCREEN | SCREEN_NO_SWITCH), all_six(0, SCREEN_NO_SWITCH)}));
}

TEST_F(ChoiceTest, EachFailedStartIsStoppedBeforeTheNextAttempt) {
    failing_open(0, 0);
    // Two passes of three back ends, two starts each, make 12 attempts, and each is a start
    // followed by a stop.
    ASSERT_EQ(rec.calls.size(), 24u);
    for (size_t i = 0; i < rec.calls.size(); i += 2) {
        EXPECT_EQ(rec.calls[i].what, "start");
        EXPECT_EQ(rec.calls[i + 1].what, "stop");
        EXPECT_EQ(rec.calls[i + 1].driver, rec.calls[i].driver);
    }
}

TEST_F(ChoiceTest, NamedBackEndInOtherCaseGoesFirstInPassesOneAndThree) {
    set_env(DRIVER_ENV, "beta");
    // Sixteen attempts in four passes: beta twice, all six, beta twice, all six. The third pass
    // still has flags 0; the full-screen bit shows in the fourth only.
    EXPECT_EQ(failing_open(0, 60), join({twice(1, 60, 0), all_six(60, 0), twice(1, 60, 0),
                                         all_six(60, SCREEN_FULLSCREEN)}));
}

TEST_F(ChoiceTest, SettingThatNamesNothingOnlyTriesEveryBackEndInPassesTwoAndFour) {
    set_env(DRIVER_ENV, "Delta");
    // No back end matches, so passes one and three add no attempt and the list equals that without
    // a setting.
    EXPECT_EQ(failing_open(0, 0), join({all_six(0, 0), all_six(0, SCREEN_FULLSCREEN)}));
}

TEST_F(ChoiceTest, FirstStartThatSucceedsIsTheDriver) {
    struct SuccessCase {
        const char* setting;
        int driver, failures;  // the (failures+1)-th start of this back end succeeds
        std::vector<Attempt> want;
    };
    // In the fourth case back end 1 fails both windowed starts, so its third start comes in the
    // full-screen pass after the two of back end 0: 6 + 3 = 9 attempts. In the last, gamma fails
    // twice and the general pass then succeeds at once with back end 0.
    const SuccessCase cases[] = {
        {nullptr, 0, 0, {{0, 50, 0}}},
        {nullptr, 0, 1, twice(0, 50, 0)},
        {nullptr, 2, 1, join({all_six(50, 0)})},
        {nullptr, 1, 2, join({all_six(50, 0), {{0, 50, 1}, {0, 0, 1}, {1, 50, 1}}})},
        {"GAMMA", 2, 0, {{2, 50, 0}}},
        {"gamma", 0, 0, join({twice(2, 50, 0), {{0, 50, 0}}})},
    };
    for (const SuccessCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.setting ? c.setting : "no setting") << " driver " << c.driver);
        // Closes the previous case's screen while the old recorder is still in place; otherwise
        // its stop would be counted in the new case.
        screen_close();
        rec = Recorder{};
        set_env(DRIVER_ENV, c.setting);
        rec.starts_before_success[c.driver] = c.failures;
        ASSERT_EQ(screen_open(18, 8, 2, 0, 50), 0);
        EXPECT_EQ(current_context->driver, FAKE_LIST[c.driver]);
        EXPECT_EQ(attempts(), c.want);
        int stops = 0;
        // The comparison adds 1 for a stop and 0 for anything else.
        for (const Call& call : rec.calls) stops += call.what == "stop";
        EXPECT_EQ(stops, static_cast<int>(c.want.size()) - 1) << "every failed start is stopped, the chosen one not";
    }
}

TEST_F(ChoiceTest, StartGetsTheScreenSizeDepthAndTitle) {
    struct SizeCase {
        int32_t mode, depth;
        int32_t width, height, want_depth;
    };
    // The depth asked for does not always reach the back end: modes 2 and 8 start at 1 and 4 bits
    // although 8 is asked for, and 24 becomes 32.
    const SizeCase cases[] = {{18, 8, 640, 480, 8}, {2, 8, 640, 400, 1}, {8, 8, 640, 400, 4}, {20, 24, 1024, 768, 32}};
    rec.starts_before_success[0] = 0;
    for (const SizeCase& c : cases) {
        rec.calls.clear();
        ASSERT_EQ(screen_open(c.mode, c.depth, 1, 0, 0), 0);
        // From the second case on, the calls may also hold the stop of the screen being replaced,
        // so the starts are picked out.
        const std::vector<Call> starts = [] {
            std::vector<Call> s;
            for (const Call& call : rec.calls)
                if (call.what == "start") s.push_back(call);
            return s;
        }();
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].width, c.width) << "mode " << c.mode;
        EXPECT_EQ(starts[0].height, c.height) << "display lines: page lines times the multiplier";
        EXPECT_EQ(starts[0].depth, c.want_depth);
        EXPECT_EQ(starts[0].title, std::string(window_title));
    }
    // Two empty titles would also compare equal above, so the title must have text in it.
    EXPECT_STRNE(window_title, "");
}

TEST_F(ChoiceTest, NullSettingInAnyCaseIsHeadless) {
    for (const char* setting : {"null", "NULL", "NuLl", "nULL"}) {
        set_env(DRIVER_ENV, setting);
        ASSERT_EQ(screen_open(18, 8, 2, 0, 0), 0) << setting;
        EXPECT_EQ(current_context->driver, &NULL_DRIVER);
        // Drawing still works in page memory.
        screen_line(0, 0, 0, 9, 0, 5, 0, 0xFFFF, 0);
        // At one byte per pixel, byte 9 of the page is pixel (9, 0), the line's last point.
        EXPECT_EQ(current_context->pages[0][9], 5);
    }
    // The name must match as a whole: a shorter word, a trailing space or an extra letter is an
    // ordinary unknown name, and the open fails.
    for (const char* setting : {"nul", "null ", "nulls"}) {
        rec.calls.clear();
        set_env(DRIVER_ENV, setting);
        EXPECT_EQ(screen_open(18, 8, 2, 0, 0), 1) << setting << " names no back end";
    }
    // The calls are cleared in each round, so these are the last setting's attempts alone: two
    // passes of six.
    EXPECT_EQ(attempts().size(), 12u);
}

TEST_F(ChoiceTest, NoWindowFlagsAreHeadlessWithoutReadingTheSetting) {
    for (const char* setting : {static_cast<const char*>(nullptr), "beta", "null"}) {
        set_env(DRIVER_ENV, setting);
        // Beta would start if it were tried, so the empty call list proves that the setting played
        // no part.
        rec.starts_before_success[1] = 0;
        ASSERT_EQ(screen_open(18, 8, 2, SCREEN_NO_WINDOW, 0), 0);
        EXPECT_EQ(current_context->driver, &NULL_DRIVER);
        EXPECT_TRUE(rec.calls.empty());
    }
}

TEST_F(ChoiceTest, FailedOpenDestroysTheScreenThatWasOpenAndLeavesTheConsole) {
    rec.starts_before_success[0] = 0;
    ASSERT_EQ(screen_open(18, 8, 2, 0, 0), 0);
    // Replacing the recorder also forgets the first open's start, so the next call recorded
    // belongs to the second open.
    rec = Recorder{};  // from now on every start fails
    set_text_view(3, 4, false);
    EXPECT_EQ(screen_open(13, 8, 1, 0, 0), 1);
    ASSERT_FALSE(rec.calls.empty());
    EXPECT_EQ(rec.calls[0].what, "stop") << "the old back end stops before any attempt";
    // The old screen is given up before a new one is known to work, which is why a failed open
    // leaves no context at all.
    EXPECT_EQ(rec.calls[0].driver, 0);
    EXPECT_EQ(current_context, nullptr);
    EXPECT_EQ(last_error(), 1);
    EXPECT_EQ(text_output.output_column, 0);
    // The view was set from row 3, which is held counted from zero as 2.
    EXPECT_EQ(text_output.text_view_top, 2) << "the text view is left alone";
    // The console versions are in force and harmless.
    EXPECT_FALSE(graphics_switched_in());
    // With no context left, these calls must return without using one.
    EXPECT_EQ(screen_set_color(3, 4), 0);
    screen_clear(ARG_OMITTED);
    screen_set_pages(1, 1);
    screen_line(0, 0, 0, 5, 5, COLOR_CURRENT, 0, 0xFFFF, 0);
    screen_close();
}

struct TitleCase {
    const char* path;
    const char* title;
};

TEST(Title, FileNameWithoutDirectoryAndLastSuffix) {
    // The directory alone is over 300 characters and has a dot in its last part; only the file
    // name may count towards the title.
    const std::string deep = "/" + std::string(300, 'd') + "/sub.dir/cube.bin";
    // Both kinds of slash end a directory, only the last suffix is cut, and a dot in a directory
    // name is not a suffix.
    const TitleCase cases[] = {
        {"C:\\demos\\spin.cube.exe", "spin.cube"},
        {"C:\\my.demos\\cube", "cube"},
        {"cube", "cube"},
        {"cube.exe", "cube"},
        {"/usr/local/bin/spin.cube", "spin"},
        {"/opt/v1.2/bin/demo", "demo"},
        {"dir/", ""},
        {"", ""},
        {deep.c_str(), "cube"},
    };
    for (const TitleCase& c : cases) {
        char out[WINDOW_TITLE_SIZE];
        title_from_path(c.path, out, sizeof out);
        EXPECT_STREQ(out, c.title) << c.path;
    }
    // Filled with x so that a missing terminator would show: five bytes hold four letters and the
    // closing zero.
    char small[5] = {'x', 'x', 'x', 'x', 'x'};
    title_from_path("/a/verylongname.exe", small, sizeof small);
    EXPECT_STREQ(small, "very");
    title_from_path(nullptr, small, sizeof small);
    EXPECT_STREQ(small, "");
}

// Tied to the name of the test binary: renaming the executable means changing this string too.
TEST(Title, ProgramTitleIsThisExecutable) { EXPECT_STREQ(program_title(), "unit_tests"); }

}  // namespace
