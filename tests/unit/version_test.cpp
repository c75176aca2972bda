// The version the library reports is the one the build description names, in the headers' macros
// and at run time alike.
#include <pscreen.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Version, LibraryHeadersAndBuildDescriptionAgree) {
    const std::string numbers = std::to_string(PSCREEN_VERSION_MAJOR) + "." + std::to_string(PSCREEN_VERSION_MINOR) +
                                "." + std::to_string(PSCREEN_VERSION_PATCH);
    ASSERT_NE(pscreen_version(), nullptr);
    EXPECT_EQ(std::string(pscreen_version()), PSCREEN_PROJECT_VERSION);
    EXPECT_EQ(std::string(PSCREEN_VERSION_STRING), PSCREEN_PROJECT_VERSION);
    EXPECT_EQ(numbers, PSCREEN_PROJECT_VERSION);
}

}  // namespace
