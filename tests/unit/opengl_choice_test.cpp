// Screens drawn through OpenGL: the flag reaches every attempt of the choice with the depth raised
// to 16, and the platform's rows refuse what they cannot serve before anything of theirs exists:
// "OpenGL" every screen without the flag, every other back end every screen with it.
#include <cstring>
#include <string>
#include <vector>

#include "present/window_system.h"
#include "screen_fixture.h"

namespace {

using namespace screen_test;

class OpenGLChoiceTest : public ScreenTest {};

TEST_F(OpenGLChoiceTest, EveryAttemptCarriesTheFlagAndAtLeastDepth16) {
    set_driver_list(FAKE_LIST);
    struct DepthCase {
        int32_t mode, depth, flags, want_depth;
    };
    const DepthCase cases[] = {
        {18, 8, SCREEN_OPENGL, 16},
        {13, 8, SCREEN_OPENGL | SCREEN_STENCIL | SCREEN_ACCUMULATION, 16},
        {12, 0, SCREEN_OPENGL | SCREEN_FULLSCREEN, 16},
        {18, 32, SCREEN_OPENGL, 32},
        {18, 15, SCREEN_OPENGL, 16},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " depth " << c.depth << " flags " << c.flags);
        rec = Recorder{};
        EXPECT_EQ(screen_open(c.mode, c.depth, 1, c.flags, 0), 1);
        int starts = 0;
        for (const Call& call : rec.calls) {
            if (call.what != "start") continue;
            ++starts;
            EXPECT_EQ(call.depth, c.want_depth);
            // Only the full-screen bit is toggled between passes; the rest reaches the back end.
            EXPECT_EQ(call.flags & ~SCREEN_FULLSCREEN, c.flags & ~SCREEN_FULLSCREEN);
        }
        EXPECT_EQ(starts, 12);
    }
}

TEST_F(OpenGLChoiceTest, PlatformRowsRefuseWhatTheyCannotServeBeforeStartingAnything) {
    // Without a display a start that went on would fail later; the refusal must come first, which
    // the shared window layer shows: it is never started.
    const char* display = std::getenv("DISPLAY");
    const std::string saved_display = display ? display : "";
    set_env("DISPLAY", nullptr);
    ASSERT_EQ(screen_open(18, 8, 1, SCREEN_NO_WINDOW, 0), 0);  // the rows may look at the screen
    const int32_t without_flag[] = {0, SCREEN_FULLSCREEN, SCREEN_NO_SWITCH | SCREEN_STENCIL, SCREEN_NO_WINDOW,
                                    SCREEN_QUIET, SCREEN_QUIET | SCREEN_OPENGL};
    const int32_t with_flag[] = {SCREEN_OPENGL, SCREEN_OPENGL | SCREEN_FULLSCREEN,
                                 SCREEN_OPENGL | SCREEN_STENCIL | SCREEN_ACCUMULATION | SCREEN_NO_SWITCH};
    int opengl_rows = 0;
    for (const PresentationDriver* row : platform_driver_list()) {
        const bool opengl = std::strcmp(row->name, "OpenGL") == 0;
        opengl_rows += opengl;
        for (const int32_t flags : opengl ? std::vector<int32_t>(std::begin(without_flag), std::end(without_flag))
                                          : std::vector<int32_t>(std::begin(with_flag), std::end(with_flag))) {
            SCOPED_TRACE(::testing::Message() << row->name << " flags " << flags);
            ASSERT_NE(row->start, nullptr);
            EXPECT_EQ(row->start(window_title, 640, 480, 16, 0, flags), -1);
            EXPECT_FALSE(window_state.running.load()) << "refused before the window layer started";
            EXPECT_FALSE(window_state.update_thread.joinable());
            if (row->stop) row->stop();
        }
        // Only OpenGL presents on request and has no lock to take.
        EXPECT_EQ(row->flip != nullptr, opengl) << row->name;
        if (opengl) {
            EXPECT_NE(row->drawable_size, nullptr);
            EXPECT_EQ(row->lock, driver_nothing);
            EXPECT_EQ(row->set_palette_entry, driver_ignore_palette_entry);
        }
    }
    // A build may leave the OpenGL back end out (the back-end list tests check which are built).
    EXPECT_LE(opengl_rows, 1);
    if (opengl_rows == 1) {
        EXPECT_STREQ(platform_driver_list().back()->name, "OpenGL")
            << "tried last, so ordinary screens never meet it first";
    }
    screen_close();
    set_env("DISPLAY", display ? saved_display.c_str() : nullptr);
}

TEST_F(OpenGLChoiceTest, FlipAndDrawableSizeWithoutScreenOrOnHeadlessScreen) {
    set_error(0);
    EXPECT_EQ(screen_flip(), 1);
    EXPECT_EQ(last_error(), 1);
    int32_t w = -1, h = -1;
    EXPECT_EQ(screen_drawable_size(&w, &h), 1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    ASSERT_EQ(screen_open(2, 8, 1, SCREEN_NO_WINDOW, 0), 0);  // 640 x 200 shown on 400 lines
    EXPECT_EQ(screen_flip(), 0);
    EXPECT_EQ(screen_drawable_size(&w, &h), 0);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 400);
    EXPECT_EQ(screen_drawable_size(nullptr, nullptr), 0);
}

}  // namespace
