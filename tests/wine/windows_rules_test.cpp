// The Windows back ends' rules that need no window: geometry, display formats, mode search, the
// GDI span, the keyboard-state table and the reduction of key messages.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "present/windows/directx_rules.h"
#include "present/windows/gdi_rules.h"
#include "present/windows/win_window.h"

using namespace pscreen;

namespace {

// The scale rules with the frame Windows reports: the whole window inside the work area, centred.
TEST(WindowPlacement, ScaledAndCentredInTheWorkArea) {
    struct Case {
        const char* what;
        // In the full HD case the frame takes 39 of the 1040 lines, leaving 1001. Automatic
        // scaling uses the whole factor 2 (960 lines), not 2.08, while a fixed factor of 1 keeps
        // 640x480 although more would fit.
        ScaleSetting setting;
        int32_t width, height;
        // Offsets of the window's edges from a client area placed at the origin, so left and top
        // are negative. {-3, -25, 3, 3} adds 6 to the width and 28 to the height.
        RECT frame;
        // The origin need not be zero: with a left edge of 60 the centred x is 60 + (1024 - 646) /
        // 2 = 249.
        RECT work;
        WindowPlacement expected;
    };
    const ScaleSetting AUTO{ScaleMode::automatic, 0};
    // Expected values run x, y, window width and height, client width and height. The first case
    // gives 640 + 6 = 646 and 480 + 28 = 508, then x = (1024 - 646) / 2 = 189 and y = (768 - 508)
    // / 2 = 130. The oversized case leaves 1023 - 6 = 1017 client columns, so the height is 1000 *
    // 1017 / 2000 = 508.5, cut to 508; y is 231 / 2, cut to 115.
    const Case cases[] = {
        {"1024x768", AUTO, 640, 480, {-3, -25, 3, 3}, {0, 0, 1024, 768}, {189, 130, 646, 508, 640, 480}},
        {"exactly the screen, no frame", AUTO, 640, 480, {0, 0, 0, 0}, {0, 0, 640, 480}, {0, 0, 640, 480, 640, 480}},
        // Larger than the work area: scaled down, aspect kept, title bar on the screen.
        {"oversized", AUTO, 2000, 1000, {-3, -25, 3, 3}, {0, 0, 1023, 767}, {0, 115, 1023, 536, 1017, 508}},
        {"full HD above a task bar", AUTO, 640, 480, {-8, -31, 8, 8}, {0, 0, 1920, 1040},
         {312, 20, 1296, 999, 1280, 960}},
        {"full HD at factor 1", {ScaleMode::fixed, 1}, 640, 480, {-8, -31, 8, 8}, {0, 0, 1920, 1040},
         {632, 260, 656, 519, 640, 480}},
        {"task bar on the left", AUTO, 640, 480, {-3, -25, 3, 3}, {60, 0, 1084, 768}, {249, 130, 646, 508, 640, 480}},
    };
    for (const Case& c : cases) {
        const WindowPlacement p = window_placement(c.setting, c.width, c.height, c.frame, c.work);
        EXPECT_EQ(p.x, c.expected.x) << c.what;
        EXPECT_EQ(p.y, c.expected.y) << c.what;
        EXPECT_EQ(p.width, c.expected.width) << c.what;
        EXPECT_EQ(p.height, c.expected.height) << c.what;
        EXPECT_EQ(p.client_width, c.expected.client_width) << c.what;
        EXPECT_EQ(p.client_height, c.expected.client_height) << c.what;
    }
}

TEST(DirectXFormat, BitsAndChannelOrderFollowTheMasks) {
    struct Case {
        uint32_t bit_count, red, green;
        int32_t bits;
        ChannelOrder order;
    };
    // A bit count of 16 covers two depths, told apart by the green mask: 0x3E0 has five bits and
    // means 15, 0x7E0 has six and means 16. The 8-bit row has no masks and falls to blue_low.
    const Case cases[] = {
        {8, 0, 0, 8, ChannelOrder::blue_low},
        {16, 0x7C00, 0x3E0, 15, ChannelOrder::blue_low},
        {16, 0x1F, 0x3E0, 15, ChannelOrder::red_low},
        {16, 0xF800, 0x7E0, 16, ChannelOrder::blue_low},
        {16, 0x1F, 0x7E0, 16, ChannelOrder::red_low},
        {24, 0xFF0000, 0xFF00, 24, ChannelOrder::blue_low},
        {24, 0xFF, 0xFF00, 24, ChannelOrder::red_low},
        {32, 0xFF0000, 0xFF00, 32, ChannelOrder::blue_low},
        {32, 0xFF, 0xFF00, 32, ChannelOrder::red_low},
        // A red mask of 0xFF on a 16-bit display is no known layout: blue_low.
        {16, 0xFF, 0x7E0, 16, ChannelOrder::blue_low},
    };
    for (const Case& c : cases) {
        // The depth found here, not the raw bit count, goes into the channel order check, because
        // the same red mask reads differently by depth: 0xFF is red_low at 24 and 32 but not at
        // 16.
        const int32_t bits = display_format_bits(c.bit_count, c.green);
        EXPECT_EQ(bits, c.bits) << c.bit_count << " green " << c.green;
        EXPECT_EQ(display_channel_order(bits, c.red), c.order) << c.bit_count << " red " << c.red;
    }
}

TEST(DirectXModeSearch, TwinDepthsAndTallerHeights) {
    // The twin relation runs both ways, 15 with 16 and 24 with 32; 0 says that a depth has no
    // twin.
    EXPECT_EQ(twin_depth(15), 16);
    EXPECT_EQ(twin_depth(16), 15);
    EXPECT_EQ(twin_depth(24), 32);
    EXPECT_EQ(twin_depth(32), 24);
    EXPECT_EQ(twin_depth(8), 0);

    // The demonstration's 480 lines: 600, 768, 1024, then nothing.
    int32_t h = 480;
    // The loop ends only because each step returns a strictly greater height and finally 0.
    // Returning the height it was given would make it run forever.
    std::vector<int32_t> tried;
    while ((h = next_mode_height(h)) != 0) tried.push_back(h);
    EXPECT_EQ(tried, (std::vector<int32_t>{600, 768, 1024}));
    // The argument need not be a listed height: 200 moves up to 240, and 5000, above the tallest,
    // gives 0 just as 1024 does.
    EXPECT_EQ(next_mode_height(200), 240);
    EXPECT_EQ(next_mode_height(240), 480);
    EXPECT_EQ(next_mode_height(1024), 0);
    EXPECT_EQ(next_mode_height(5000), 0);
}

TEST(GdiSpan, FromFirstToLastMarkedLine) {
    uint8_t dirty[480] = {};
    EXPECT_EQ(marked_span(dirty, 480).first, -1);  // nothing marked: nothing transferred

    // Only the outermost marks count. The 389 unmarked lines between 10 and 400 belong to the span
    // too.
    dirty[10] = dirty[400] = 1;
    LineSpan s = marked_span(dirty, 480);
    EXPECT_EQ(s.first, 10);
    EXPECT_EQ(s.last, 400);

    std::memset(dirty, 0, sizeof dirty);
    // Both ends are inclusive, so a single marked line gives first equal to last, and the last
    // valid index is 479, not 480.
    dirty[479] = 1;
    s = marked_span(dirty, 480);
    EXPECT_EQ(s.first, 479);
    EXPECT_EQ(s.last, 479);

    std::memset(dirty, 1, sizeof dirty);
    s = marked_span(dirty, 480);
    EXPECT_EQ(s.first, 0);
    EXPECT_EQ(s.last, 479);

    // Every line is still marked here, so -1 comes from the zero count alone; a null array gives
    // the same answer.
    EXPECT_EQ(marked_span(dirty, 0).first, -1);
    EXPECT_EQ(marked_span(nullptr, 480).first, -1);
}

TEST(GdiSpan, BitmapRowsAreWholeWords) {
    // GDI bitmap rows are padded to a multiple of four bytes. At one byte a pixel, 321 rounds up
    // to 324 and 642 to 644, while 640 already fits. Stepping by the plain width would slant the
    // picture at such widths.
    EXPECT_EQ(bitmap_row_bytes(640), 640);
    EXPECT_EQ(bitmap_row_bytes(1280), 1280);
    EXPECT_EQ(bitmap_row_bytes(321), 324);
    EXPECT_EQ(bitmap_row_bytes(1), 4);
    EXPECT_EQ(bitmap_row_bytes(642), 644);
}

TEST(KeyStateTable, EightySixDistinctScanCodesBelow128) {
    // A set drops repeats, so the final size counts distinct scan codes and not table rows.
    std::set<int> scans;
    for (const ScanKeyRow& row : KEY_STATE_TABLE) {
        EXPECT_GT(row.scan, 0);
        // The scan code is used as an index into the 128-entry key_down array, so a larger one
        // would write past its end.
        EXPECT_LT(row.scan, 128);
        EXPECT_NE(row.key, 0) << "scan " << int(row.scan);
        scans.insert(row.scan);
    }
    EXPECT_EQ(scans.size(), 86u);
}

TEST(KeyStateTable, KeyDownFollowsEitherVirtualKeyOfARow) {
    struct Case {
        int virtual_key;
        int scan;
    };
    // Several virtual keys share one scan code: the up arrow and numeric pad 8 both set 0x48, and
    // either Ctrl key sets 0x1D.
    const Case cases[] = {
        {VK_ESCAPE, 0x01}, {'A', 0x1E},        {VK_F1, 0x3B},       {VK_F12, 0x58},
        {VK_UP, 0x48},     {VK_NUMPAD8, 0x48}, {VK_RCONTROL, 0x1D}, {VK_LCONTROL, 0x1D},
        {VK_RMENU, 0x38},  {VK_DIVIDE, 0x35},  {VK_DELETE, 0x53},   {VK_LSHIFT, 0x2A},
    };
    for (const Case& c : cases) {
        BYTE state[256] = {};
        state[c.virtual_key] = 0x81;  // down (and toggled, which must not matter)
        uint8_t key_down[128];
        std::memset(key_down, 7, sizeof key_down);  // stale values must all be overwritten
        key_down_from_keyboard_state(state, key_down);
        // Checking all 128 entries shows that one key sets exactly one entry to 1 and that every
        // other entry is cleared.
        for (int i = 0; i < 128; ++i)
            EXPECT_EQ(key_down[i], i == c.scan ? 1 : 0) << "virtual key " << c.virtual_key << " index " << i;
    }
    // Toggled but not down: nothing.
    BYTE state[256] = {};
    // Only the high bit, 0x80, means held down. The low bit is the toggle state, as when Caps Lock
    // is on with the key released.
    state[VK_CAPITAL] = 0x01;
    uint8_t key_down[128];
    key_down_from_keyboard_state(state, key_down);
    EXPECT_EQ(key_down[0x3A], 0);
}

TEST(KeyMessage, ModifiersFromTheKeyboardState) {
    struct Case {
        // Virtual keys held down; 0 marks an unused slot and is skipped when the state is filled.
        int keys[3];
        bool extended;
        KeyModifiers expected;
    };
    // The generic VK_MENU and VK_CONTROL set the left bit, whichever side is pressed. Right Alt
    // therefore reports left and right together, and code testing for a left key alone must also
    // check that the right bit is clear. The extended bit comes from the argument, not from the
    // state.
    const Case cases[] = {
        {{0, 0, 0}, false, 0},
        {{0, 0, 0}, true, MOD_EXTENDED},
        {{VK_MENU, VK_LMENU, 0}, false, MOD_LEFT_ALT},
        {{VK_MENU, VK_RMENU, 0}, false, MOD_LEFT_ALT | MOD_RIGHT_ALT},
        {{VK_CONTROL, VK_LCONTROL, 0}, false, MOD_LEFT_CTRL},
        {{VK_CONTROL, VK_RCONTROL, 0}, true, MOD_LEFT_CTRL | MOD_RIGHT_CTRL | MOD_EXTENDED},
        {{VK_SHIFT, VK_RSHIFT, 0}, false, MOD_SHIFT},
        {{VK_CONTROL, VK_MENU, VK_SHIFT}, false, MOD_LEFT_CTRL | MOD_LEFT_ALT | MOD_SHIFT},
    };
    for (const Case& c : cases) {
        BYTE state[256] = {};
        for (int k : c.keys)
            if (k) state[k] = 0x80;
        EXPECT_EQ(modifiers_from_state(state, c.extended), c.expected) << c.keys[0] << "," << c.keys[1];
    }
}

// Layout-dependent: the Wine run uses the US layout of its X server.
TEST(KeyMessage, EventCarriesScanRepeatKindAndCharacters) {
    BYTE plain[256] = {};
    BYTE shifted[256] = {};
    shifted[VK_SHIFT] = shifted[VK_LSHIFT] = 0x80;
    // The low 16 bits of a key message's LPARAM hold the repeat count, bits 16 to 23 the scan code
    // and bit 24 the extended flag.
    const LPARAM a_three_times = (0x1E << 16) | 3;

    KeyDownEvent e = key_event_from_message('A', a_three_times, plain);
    EXPECT_EQ(e.scan, 0x1E);
    EXPECT_EQ(e.repeat, 3);
    EXPECT_EQ(e.kind, KeyKind::other);
    // The base character stays a capital even without Shift; only the produced character follows
    // the keyboard state.
    EXPECT_EQ(e.base, 'A');
    EXPECT_EQ(e.produced, 'a');
    EXPECT_EQ(e.modifiers, 0u);

    e = key_event_from_message('A', a_three_times, shifted);
    EXPECT_EQ(e.produced, 'A');
    EXPECT_EQ(e.modifiers, MOD_SHIFT);

    e = key_event_from_message(VK_F1, (0x3B << 16) | 1, plain);
    EXPECT_EQ(e.base, 0);
    EXPECT_EQ(e.produced, 0);

    // The arrow and numeric pad 8 share scan code 0x48, so MOD_EXTENDED, taken from bit 24, is
    // what tells them apart.
    const LPARAM up_extended = (1 << 24) | (0x48 << 16) | 1;
    e = key_event_from_message(VK_UP, up_extended, plain);
    EXPECT_EQ(e.scan, 0x48);
    EXPECT_EQ(e.modifiers, MOD_EXTENDED);
    EXPECT_EQ(e.produced, 0);

    EXPECT_EQ(key_event_from_message(VK_F10, 0x44 << 16, plain).kind, KeyKind::f10);
    EXPECT_EQ(key_event_from_message(VK_MENU, 0x38 << 16, plain).kind, KeyKind::alt);
    EXPECT_EQ(key_event_from_message(VK_RETURN, 0x1C << 16, plain).kind, KeyKind::enter);
    // Having a kind of its own does not suppress the character: Enter still produces a carriage
    // return.
    EXPECT_EQ(key_event_from_message(VK_RETURN, 0x1C << 16, plain).produced, '\r');
}

// The Wine run's ANSI code page is Windows-1252.
TEST(KeyMessage, AnsiCharactersBecomeCodePage437) {
    EXPECT_EQ(ansi_character_to_cp437('a'), uint32_t('a'));
    EXPECT_EQ(ansi_character_to_cp437(0), 0u);
    // The conversion goes by character and not by number, so 233 becomes 130.
    EXPECT_EQ(ansi_character_to_cp437(0xE9), 130u);  // é
    EXPECT_EQ(ansi_character_to_cp437(0xA3), 156u);  // £
    EXPECT_EQ(ansi_character_to_cp437(0x80), uint32_t('?'));  // € is not in code page 437
    EXPECT_EQ(ansi_character_to_cp437(0x1234), 0x1234u);  // passed on, to be refused
}

}  // namespace
