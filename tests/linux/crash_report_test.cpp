// A crash while a screen is open says so: one line on standard error naming the signal and the
// library's version, and the process still dies of that very signal (its status and core dump
// stay what they would have been). A handler installed before the open, by the program or by a
// sanitizer, stays in charge.
#include <pscreen.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct CrashCase {
    int number;
    const char* name;
};
constexpr CrashCase CRASH_CASES[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}, {SIGABRT, "SIGABRT"},
};

bool at_default(int number) {
    struct sigaction current {};
    return sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_DFL;
}

// The whole line, from its start to its end: nothing else on it.
std::string line_of(const char* name) {
    return std::string("(^|\n)pscreen ") + PSCREEN_VERSION_STRING + ": fatal signal " + name + " \\([a-z ]+\\)\n";
}

void open_then_killed_by(int number) {
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 1, PSCREEN_NO_WINDOW, 0) != 0) std::_Exit(10);
    kill(getpid(), number);
    std::_Exit(11);  // not reached when the signal ends the process
}

class CrashReport : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CrashReport, EachCrashSignalPrintsOneLineAndStillEndsTheProcess) {
    int checked = 0;
    for (const CrashCase& c : CRASH_CASES) {
        SCOPED_TRACE(c.name);
        // Under a sanitizer its own handler has the signal, and the library leaves it alone.
        if (!at_default(c.number)) continue;
        EXPECT_EXIT(open_then_killed_by(c.number), ::testing::KilledBySignal(c.number), line_of(c.name));
        ++checked;
    }
    if (checked == 0) GTEST_SKIP() << "every crash signal has a handler already";
}

void fault_inside_the_library() {
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 1, PSCREEN_NO_WINDOW, 0) != 0) std::_Exit(10);
    // A wild pointer read by the library itself, as a program's bug would hand it one.
    screen_palette_set_range(0, 16, reinterpret_cast<const uint32_t*>(uintptr_t{64}));
    std::_Exit(11);
}

TEST_F(CrashReport, AFaultInsideALibraryCallIsReported) {
    if (!at_default(SIGSEGV)) GTEST_SKIP() << "a sanitizer handles SIGSEGV";
    EXPECT_EXIT(fault_inside_the_library(), ::testing::KilledBySignal(SIGSEGV), line_of("SIGSEGV"));
}

void program_handler(int) {
    static const char text[] = "the program's own handler\n";
    ssize_t ignored = write(STDERR_FILENO, text, sizeof text - 1);
    (void)ignored;
    std::_Exit(12);
}

void own_handler_then_killed() {
    signal(SIGABRT, program_handler);
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 1, PSCREEN_NO_WINDOW, 0) != 0) std::_Exit(10);
    kill(getpid(), SIGABRT);
    std::_Exit(11);
}

TEST_F(CrashReport, AHandlerOfTheProgramStaysInCharge) {
    EXPECT_EXIT(own_handler_then_killed(), ::testing::ExitedWithCode(12), "^the program's own handler\n$");
}

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define SANITIZER_THREADS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define SANITIZER_THREADS 1
#endif
#endif

// The signals a thread blocks, from the kernel's account of it.
uint64_t blocked_signals(const std::string& task) {
    std::ifstream status("/proc/self/task/" + task + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigBlk:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
    return 0;
}

// The thread's name, so that a failure says whose thread it is.
std::string thread_name(const std::string& task) {
    std::ifstream comm("/proc/self/task/" + task + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// A signal sent to the process goes to a thread that does not block it: were it one of the
// library's, the program's handler would run there while its own thread went on.
TEST(LibraryThreads, BlockEverySignalTheProgramMayHandle) {
#ifdef SANITIZER_THREADS
    GTEST_SKIP() << "a sanitizer's runtime may keep threads of its own";
#endif
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 1, PSCREEN_NO_WINDOW, 0) != 0) FAIL() << pscreen_error_text();
    sound_tone(0, 1);  // the sound thread runs from the first open or sound call
    int others = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        const std::string task = entry.path().filename();
        if (task == std::to_string(getpid())) continue;
        ++others;
        const uint64_t blocked = blocked_signals(task);
        for (int number : {SIGABRT, SIGINT, SIGTERM, SIGUSR1, SIGCHLD})
            EXPECT_TRUE(blocked >> (number - 1) & 1)
                << "thread " << task << " (" << thread_name(task) << ") takes signal " << number;
    }
    EXPECT_GE(others, 1);
    screen_close();
}

}  // namespace
