// The emulated VGA ports, the palette they drive, and keys held.
#include <gtest/gtest.h>

#include <vector>

#include "pscreen/keys.h"
#include "pscreen/ports.h"
#include "screen_fixture.h"

namespace {

using screen_test::marks_set;
using screen_test::rec;
using screen_test::rgb;
using screen_test::ScreenTest;

using PortsTest = ScreenTest;

TEST_F(PortsTest, DacWritesThreeSixBitComponentsPerEntryAndMovesOn) {
    open_recorded();
    clear_marks();
    port_out(0x3C8, 5);
    for (int32_t v : {63, 0, 32, 1, 2, 3}) port_out(0x3C9, v);
    EXPECT_EQ(current_context->palette[5], rgb(255, 0, 129));  // v * 255 / 63
    EXPECT_EQ(current_context->palette[6], rgb(4, 8, 12));
    ASSERT_EQ(rec.palette.size(), 2u);
    EXPECT_EQ(rec.palette[0], (std::pair<int32_t, uint32_t>{5, rgb(255, 0, 129)}));
    EXPECT_FALSE(rec.palette_outside_lock);
    EXPECT_EQ(marks_set(), 480);
    EXPECT_EQ(port_in(0x3C8), 7);
    EXPECT_EQ(port_in(0x3C7), 0);  // write mode
    // Components above 6 bits keep their low 6 bits; entry 255 wraps to 0.
    port_out(0x3C8, 255);
    for (int32_t v : {0x7F, 0x40, 0x3F, 9, 9, 9}) port_out(0x3C9, v);
    EXPECT_EQ(current_context->palette[255], rgb(255, 0, 255));
    EXPECT_EQ(current_context->palette[0], rgb(36, 36, 36));
}

TEST_F(PortsTest, DacReadsBackInSixBitUnitsWithAutoIncrement) {
    open_headless();
    port_out(0x3C7, 14);  // entry 14 is (255, 255, 85), entry 15 (255, 255, 255)
    EXPECT_EQ(port_in(0x3C7), 3);  // read mode
    std::vector<int32_t> got;
    for (int i = 0; i < 6; ++i) got.push_back(port_in(0x3C9));
    EXPECT_EQ(got, (std::vector<int32_t>{63, 63, 21, 63, 63, 63}));
    // A half-written entry does not disturb reading; a new write index restarts the components.
    port_out(0x3C8, 1);
    port_out(0x3C9, 10);
    port_out(0x3C8, 2);
    for (int32_t v : {1, 2, 3}) port_out(0x3C9, v);
    EXPECT_EQ(current_context->palette[2], rgb(4, 8, 12));
    EXPECT_EQ(current_context->palette[1], rgb(0, 0, 170));
}

TEST_F(PortsTest, OtherPortsReadAllOnesAndIgnoreWrites) {
    open_headless();
    const std::vector<uint32_t> before(current_context->palette, current_context->palette + 256);
    for (int32_t port : {0, 0x3C6, 0x3CA, 0x60, -1, 0x10000}) {
        EXPECT_EQ(port_in(port), 0xFF) << port;
        port_out(port, 0x12);
    }
    EXPECT_EQ(std::vector<uint32_t>(current_context->palette, current_context->palette + 256), before);
    screen_close();
    EXPECT_EQ(port_in(0x3C8), 0xFF);  // no screen: nothing emulated
}

TEST_F(PortsTest, DacKeepsToTheEntriesAScreenShowsAndStartsAfreshOnEachOpen) {
    open_headless(12, 1);  // 16 colours: entries 16 and above cannot be shown
    const uint32_t entry_16 = current_context->palette[16];
    port_out(0x3C8, 15);
    for (int32_t v : {1, 2, 3, 4, 5, 6}) port_out(0x3C9, v);
    EXPECT_EQ(current_context->palette[15], rgb(4, 8, 12));
    EXPECT_EQ(current_context->palette[16], entry_16);
    EXPECT_EQ(port_in(0x3C8), 17);
    port_out(0x3C7, 9);
    port_out(0x3C8, 3);
    port_out(0x3C9, 63);  // one component of an entry left unfinished
    open_headless(18, 1);
    EXPECT_EQ(port_in(0x3C8), 0);
    EXPECT_EQ(port_in(0x3C7), 0);
    for (int32_t v : {63, 63, 63}) port_out(0x3C9, v);  // a whole triple for entry 0
    EXPECT_EQ(current_context->palette[0], rgb(255, 255, 255));
    ASSERT_EQ(screen_open(18, 32, 1, SCREEN_NO_WINDOW, 0), 0);  // no palette at all: nothing to set
    for (int32_t v : {10, 20, 30}) port_out(0x3C9, v);
    EXPECT_EQ(port_in(0x3C8), 1);
}

// A back end whose retrace is a counter.
int retraces = 0;
void fake_retrace() { ++retraces; }
void nothing() {}
void no_palette(int32_t, int32_t, int32_t, int32_t) {}
int32_t started(const char*, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
const PresentationDriver RETRACE_DRIVER = {.name = "Retrace",
                                           .start = started,
                                           .lock = nothing,
                                           .unlock = nothing,
                                           .set_palette_entry = no_palette,
                                           .wait_retrace = fake_retrace};
const PresentationDriver* const RETRACE_LIST[] = {&RETRACE_DRIVER};

TEST_F(PortsTest, InputStatusReportsOneRetracePerWaitLoop) {
    set_driver_list(RETRACE_LIST);
    ASSERT_EQ(screen_open(18, 8, 1, 0, 0), 0);
    retraces = 0;
    // The classic loop: wait while the retrace bit is set, then until it is set again.
    for (int frame = 0; frame < 3; ++frame) {
        while (port_in(0x3DA) & 8) {
        }
        while (!(port_in(0x3DA) & 8)) {
        }
    }
    EXPECT_EQ(retraces, 4);  // the very first frame waits twice, every later one once
    const int32_t in = port_in(0x3DA);
    EXPECT_EQ(in, 0);
    EXPECT_EQ(retraces, 4);
    EXPECT_EQ(port_in(0x3DA), 9);
    EXPECT_EQ(retraces, 5);
}

TEST_F(PortsTest, KeysHeldFollowTheBackEndsKeyMap) {
    open_headless();
    current_context->key_down[0x1E] = 1;
    EXPECT_EQ(key_held(0x1E), 1);
    EXPECT_EQ(key_held(0x1F), 0);
    for (int32_t bad : {-1, 128, 1 << 20}) EXPECT_EQ(key_held(bad), 0);
    screen_close();
    EXPECT_EQ(key_held(0x1E), 0);
}

}  // namespace
