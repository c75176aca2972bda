// The Linux back-end list: the native Wayland window first in a Wayland session, X11 first
// otherwise, each the other's fallback; a Wayland start without a compositor fails cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "screen/presentation.h"
#if PSCREEN_HAVE_WAYLAND
#include "present/wayland/wayland_driver.h"
#endif

using namespace pscreen;

#ifndef PSCREEN_HAVE_WAYLAND
#define PSCREEN_HAVE_WAYLAND 0
#endif
#ifndef PSCREEN_HAVE_X11
#define PSCREEN_HAVE_X11 0
#endif
#ifndef PSCREEN_HAVE_OPENGL
#define PSCREEN_HAVE_OPENGL 0
#endif
#ifndef PSCREEN_HAVE_SDL
#define PSCREEN_HAVE_SDL 0
#endif

namespace {

class WaylandSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("WAYLAND_DISPLAY")) saved_ = v;
    }
    void TearDown() override {
        if (saved_) setenv("WAYLAND_DISPLAY", saved_->c_str(), 1);
        else unsetenv("WAYLAND_DISPLAY");
    }
    static std::vector<std::string> names() {
        std::vector<std::string> n;
        for (const PresentationDriver* d : platform_driver_list()) n.emplace_back(d->name);
        return n;
    }

private:
    std::optional<std::string> saved_;
};

// The order of the back ends of a full build, less those the build left out.
std::vector<std::string> built(std::vector<std::string> order) {
    std::erase_if(order, [](const std::string& name) {
        return (name == "Wayland" && !PSCREEN_HAVE_WAYLAND) || (name == "X11" && !PSCREEN_HAVE_X11) ||
               (name == "OpenGL" && !PSCREEN_HAVE_OPENGL) || (name == "SDL" && !PSCREEN_HAVE_SDL);
    });
    return order;
}

TEST_F(WaylandSession, OrderFollowsTheSession) {
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    EXPECT_EQ(names(), built({"Wayland", "X11", "OpenGL", "SDL"}));
    setenv("WAYLAND_DISPLAY", "", 1);
    EXPECT_EQ(names(), built({"X11", "Wayland", "OpenGL", "SDL"}));
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(names(), built({"X11", "Wayland", "OpenGL", "SDL"}));
}

#if PSCREEN_HAVE_WAYLAND
TEST_F(WaylandSession, StartWithoutCompositorFailsAndStopIsHarmless) {
    setenv("WAYLAND_DISPLAY", "/nonexistent/wayland-9", 1);
    EXPECT_EQ(WAYLAND_DRIVER.start("t", 640, 480, 8, 0, 0), -1);
    WAYLAND_DRIVER.stop();
    WAYLAND_DRIVER.stop();
    EXPECT_EQ(WAYLAND_DRIVER.start("t", 640, 480, 8, 0, 0), -1);
    WAYLAND_DRIVER.stop();
}
#endif

}  // namespace
