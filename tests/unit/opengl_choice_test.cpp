// Screens drawn through OpenGL: the flag reaches every attempt of the choice with the depth raised
// to 16, and a row is started only for the programs it serves: the platform's "OpenGL" only for
// screens with the flag, every other back end only for screens without it.
#include <cstring>
#include <string>
#include <vector>

#include "present/window_system.h"
#include "screen_fixture.h"

using namespace pscreen;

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

TEST_F(OpenGLChoiceTest, PlatformRowsServeOneKindOfProgramAndOpenGLComesLast) {
    int opengl_rows = 0;
    // "SDL" serves both kinds, its program's thread presenting either; it comes after all others.
    const auto both = [](const PresentationDriver* row) { return std::strcmp(row->name, "SDL") == 0; };
    for (const PresentationDriver* row : platform_driver_list()) {
        SCOPED_TRACE(row->name);
        const bool opengl = std::strcmp(row->name, "OpenGL") == 0;
        opengl_rows += opengl;
        EXPECT_EQ(row->serves_opengl, opengl || both(row));
        EXPECT_EQ(row->serves_pages, !opengl);
        // Only rows that serve OpenGL present on request; their lock guards only the keys and
        // pointer that other threads may read, as the window thread's lock does.
        EXPECT_EQ(row->flip != nullptr, row->serves_opengl);
        if (row->serves_opengl) {
            EXPECT_NE(row->drawable_size, nullptr);
            EXPECT_EQ(row->lock, driver_plain_lock);
            EXPECT_EQ(row->set_palette_entry, driver_ignore_palette_entry);
        }
    }
    // A build may leave the OpenGL back end out (the back-end list tests check which are built).
    EXPECT_LE(opengl_rows, 1);
    std::vector<const PresentationDriver*> rows(platform_driver_list().begin(), platform_driver_list().end());
    if (!rows.empty() && both(rows.back())) rows.pop_back();
    for (const PresentationDriver* row : rows) EXPECT_FALSE(both(row)) << "tried after every other row";
    if (opengl_rows == 1) {
        ASSERT_FALSE(rows.empty());
        EXPECT_STREQ(rows.back()->name, "OpenGL") << "tried last, so ordinary screens never meet it first";
    }
}

// A row that records its starts, serving pages or OpenGL programs as the case asks.
int recorded_starts = 0;
int32_t counting_start(const char*, int32_t, int32_t, int32_t, int32_t, int32_t) {
    ++recorded_starts;
    start_failure("no display");
    return -1;
}
const PresentationDriver PAGES_ROW = {.name = "Pages", .start = counting_start};
const PresentationDriver OPENGL_ROW = {
    .name = "GL", .start = counting_start, .serves_pages = false, .serves_opengl = true};

TEST_F(OpenGLChoiceTest, TheChoiceStartsARowOnlyForTheProgramsItServes) {
    struct Case {
        const PresentationDriver* row;
        int32_t flags;
        int starts;
        const char* failure;
    };
    const Case cases[] = {
        {&PAGES_ROW, 0, 4, "no back end could show the screen: Pages: no display"},
        {&PAGES_ROW, SCREEN_OPENGL, 0,
         "no back end could show the screen: Pages: does not serve programs that draw through OpenGL"},
        {&PAGES_ROW, SCREEN_QUIET | SCREEN_OPENGL, 4, "no back end could show the screen: Pages: no display"},
        // An OpenGL row's refusal of every ordinary program is no news.
        {&OPENGL_ROW, 0, 0, "no back end could show the screen: none tried"},
        {&OPENGL_ROW, SCREEN_OPENGL | SCREEN_FULLSCREEN, 4, "no back end could show the screen: GL: no display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.row->name << " flags " << c.flags);
        const PresentationDriver* const list[] = {c.row};
        set_driver_list(list);
        recorded_starts = 0;
        EXPECT_EQ(screen_open(18, 8, 1, c.flags, 0), 1);
        EXPECT_EQ(recorded_starts, c.starts);
        EXPECT_STREQ(driver_failure_text(), c.failure);
    }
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
