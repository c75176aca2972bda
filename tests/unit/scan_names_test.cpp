// Every named scan code against the two key identities the back ends start from: the Linux evdev
// code (linux/input-event-codes.h) and the browser's KeyboardEvent.code. A wrong name, a wrong E0
// flag or a key missing from either table shows here.
#include <gtest/gtest.h>

#include "input/evdev_keys.h"
#include "input/key_scan.h"
#include "input/web_keys.h"
#include "pscreen/keys.h"

using namespace pscreen;

namespace {

// Checks the lookups that turn an outside key identity into a scan code, where 0 stands for no
// key. Each table row holds one expected scan code with the Linux and browser identities that must
// both lead to it, so a single pass tests the two back-end lookups against each other. Separate
// tests feed identities that must give 0, and terminal key codes, which go through
// scan_of_key_code and come back as keys of the US layout. The tests share no mutable state and
// can run in any order.
struct Row {
    // The full code, E0 prefix included where the key has one. Both lookups must return exactly
    // this value, not just its low byte.
    int32_t scan;
    int evdev;
    // Matched exactly, including case: "KeyA" is a key, while "keya" is expected to give 0 in the
    // next test.
    const char* code;
};

// clang-format off
const Row ROWS[] = {
    {PSCREEN_SCAN_ESCAPE, 1, "Escape"},        {PSCREEN_SCAN_1, 2, "Digit1"},
    {PSCREEN_SCAN_2, 3, "Digit2"},             {PSCREEN_SCAN_3, 4, "Digit3"},
    {PSCREEN_SCAN_4, 5, "Digit4"},             {PSCREEN_SCAN_5, 6, "Digit5"},
    {PSCREEN_SCAN_6, 7, "Digit6"},             {PSCREEN_SCAN_7, 8, "Digit7"},
    {PSCREEN_SCAN_8, 9, "Digit8"},             {PSCREEN_SCAN_9, 10, "Digit9"},
    {PSCREEN_SCAN_0, 11, "Digit0"},            {PSCREEN_SCAN_MINUS, 12, "Minus"},
    {PSCREEN_SCAN_EQUALS, 13, "Equal"},        {PSCREEN_SCAN_BACKSPACE, 14, "Backspace"},
    {PSCREEN_SCAN_TAB, 15, "Tab"},             {PSCREEN_SCAN_Q, 16, "KeyQ"},
    {PSCREEN_SCAN_W, 17, "KeyW"},              {PSCREEN_SCAN_E, 18, "KeyE"},
    {PSCREEN_SCAN_R, 19, "KeyR"},              {PSCREEN_SCAN_T, 20, "KeyT"},
    {PSCREEN_SCAN_Y, 21, "KeyY"},              {PSCREEN_SCAN_U, 22, "KeyU"},
    {PSCREEN_SCAN_I, 23, "KeyI"},              {PSCREEN_SCAN_O, 24, "KeyO"},
    {PSCREEN_SCAN_P, 25, "KeyP"},              {PSCREEN_SCAN_LEFT_BRACKET, 26, "BracketLeft"},
    {PSCREEN_SCAN_RIGHT_BRACKET, 27, "BracketRight"}, {PSCREEN_SCAN_ENTER, 28, "Enter"},
    {PSCREEN_SCAN_LEFT_CTRL, 29, "ControlLeft"}, {PSCREEN_SCAN_A, 30, "KeyA"},
    {PSCREEN_SCAN_S, 31, "KeyS"},              {PSCREEN_SCAN_D, 32, "KeyD"},
    {PSCREEN_SCAN_F, 33, "KeyF"},              {PSCREEN_SCAN_G, 34, "KeyG"},
    {PSCREEN_SCAN_H, 35, "KeyH"},              {PSCREEN_SCAN_J, 36, "KeyJ"},
    {PSCREEN_SCAN_K, 37, "KeyK"},              {PSCREEN_SCAN_L, 38, "KeyL"},
    {PSCREEN_SCAN_SEMICOLON, 39, "Semicolon"}, {PSCREEN_SCAN_APOSTROPHE, 40, "Quote"},
    {PSCREEN_SCAN_GRAVE, 41, "Backquote"},     {PSCREEN_SCAN_LEFT_SHIFT, 42, "ShiftLeft"},
    {PSCREEN_SCAN_BACKSLASH, 43, "Backslash"}, {PSCREEN_SCAN_Z, 44, "KeyZ"},
    {PSCREEN_SCAN_X, 45, "KeyX"},              {PSCREEN_SCAN_C, 46, "KeyC"},
    {PSCREEN_SCAN_V, 47, "KeyV"},              {PSCREEN_SCAN_B, 48, "KeyB"},
    {PSCREEN_SCAN_N, 49, "KeyN"},              {PSCREEN_SCAN_M, 50, "KeyM"},
    {PSCREEN_SCAN_COMMA, 51, "Comma"},         {PSCREEN_SCAN_PERIOD, 52, "Period"},
    {PSCREEN_SCAN_SLASH, 53, "Slash"},         {PSCREEN_SCAN_RIGHT_SHIFT, 54, "ShiftRight"},
    {PSCREEN_SCAN_KP_MULTIPLY, 55, "NumpadMultiply"}, {PSCREEN_SCAN_LEFT_ALT, 56, "AltLeft"},
    {PSCREEN_SCAN_SPACE, 57, "Space"},         {PSCREEN_SCAN_CAPS_LOCK, 58, "CapsLock"},
    {PSCREEN_SCAN_F1, 59, "F1"},               {PSCREEN_SCAN_F2, 60, "F2"},
    {PSCREEN_SCAN_F3, 61, "F3"},               {PSCREEN_SCAN_F4, 62, "F4"},
    {PSCREEN_SCAN_F5, 63, "F5"},               {PSCREEN_SCAN_F6, 64, "F6"},
    {PSCREEN_SCAN_F7, 65, "F7"},               {PSCREEN_SCAN_F8, 66, "F8"},
    {PSCREEN_SCAN_F9, 67, "F9"},               {PSCREEN_SCAN_F10, 68, "F10"},
    {PSCREEN_SCAN_NUM_LOCK, 69, "NumLock"},    {PSCREEN_SCAN_SCROLL_LOCK, 70, "ScrollLock"},
    {PSCREEN_SCAN_KP_7, 71, "Numpad7"},        {PSCREEN_SCAN_KP_8, 72, "Numpad8"},
    {PSCREEN_SCAN_KP_9, 73, "Numpad9"},        {PSCREEN_SCAN_KP_MINUS, 74, "NumpadSubtract"},
    {PSCREEN_SCAN_KP_4, 75, "Numpad4"},        {PSCREEN_SCAN_KP_5, 76, "Numpad5"},
    {PSCREEN_SCAN_KP_6, 77, "Numpad6"},        {PSCREEN_SCAN_KP_PLUS, 78, "NumpadAdd"},
    {PSCREEN_SCAN_KP_1, 79, "Numpad1"},        {PSCREEN_SCAN_KP_2, 80, "Numpad2"},
    {PSCREEN_SCAN_KP_3, 81, "Numpad3"},        {PSCREEN_SCAN_KP_0, 82, "Numpad0"},
    {PSCREEN_SCAN_KP_PERIOD, 83, "NumpadDecimal"}, {PSCREEN_SCAN_INTL_BACKSLASH, 86, "IntlBackslash"},
    {PSCREEN_SCAN_F11, 87, "F11"},             {PSCREEN_SCAN_F12, 88, "F12"},
    {PSCREEN_SCAN_KP_ENTER, 96, "NumpadEnter"}, {PSCREEN_SCAN_RIGHT_CTRL, 97, "ControlRight"},
    {PSCREEN_SCAN_KP_DIVIDE, 98, "NumpadDivide"}, {PSCREEN_SCAN_PRINT_SCREEN, 99, "PrintScreen"},
    {PSCREEN_SCAN_RIGHT_ALT, 100, "AltRight"}, {PSCREEN_SCAN_GREY_HOME, 102, "Home"},
    {PSCREEN_SCAN_GREY_UP, 103, "ArrowUp"},    {PSCREEN_SCAN_GREY_PAGE_UP, 104, "PageUp"},
    {PSCREEN_SCAN_GREY_LEFT, 105, "ArrowLeft"}, {PSCREEN_SCAN_GREY_RIGHT, 106, "ArrowRight"},
    {PSCREEN_SCAN_GREY_END, 107, "End"},       {PSCREEN_SCAN_GREY_DOWN, 108, "ArrowDown"},
    {PSCREEN_SCAN_GREY_PAGE_DOWN, 109, "PageDown"}, {PSCREEN_SCAN_GREY_INSERT, 110, "Insert"},
    {PSCREEN_SCAN_GREY_DELETE, 111, "Delete"}, {PSCREEN_SCAN_PAUSE, 119, "Pause"},
    {PSCREEN_SCAN_LEFT_WINDOWS, 125, "MetaLeft"}, {PSCREEN_SCAN_RIGHT_WINDOWS, 126, "MetaRight"},
    {PSCREEN_SCAN_MENU, 127, "ContextMenu"},
};
// clang-format on

TEST(ScanNames, EveryNamedKeyFromLinuxAndTheBrowser) {
    // EXPECT rather than ASSERT keeps the loop going after a mismatch, so one run reports every
    // wrong row, each labelled with its evdev number or browser name.
    for (const Row& r : ROWS) {
        EXPECT_EQ(event_scan_from_evdev(r.evdev), r.scan) << "evdev " << r.evdev;
        EXPECT_EQ(browser_event_scan(r.code), r.scan) << r.code;
    }
    // The grey keys' old names are the low byte of their E0 codes.
    EXPECT_EQ(PSCREEN_SCAN_GREY_UP & 0xFF, PSCREEN_SCAN_UP);
    // The rows above compare unmasked values, so together with this mask the old name and the grey
    // name must differ by nothing but the bits above the low byte.
    EXPECT_EQ(PSCREEN_SCAN_GREY_DELETE & 0xFF, PSCREEN_SCAN_DELETE);
    // Here the old name has no side: PSCREEN_SCAN_CTRL is the low byte of the right Ctrl key's
    // code.
    EXPECT_EQ(PSCREEN_SCAN_RIGHT_CTRL & 0xFF, PSCREEN_SCAN_CTRL);
}

// Both lookups must answer 0 for input they don't know, so a caller can test for 0 before it
// queues or reports a key.
TEST(ScanNames, KeysWithoutACodeGiveNone) {
    // 84 and 85 fall in the gap between rows 83 and 86, and 120 comes just after Pause at 119. The
    // values -1 and 100000 lie outside any table indexed by evdev number, so the range has to be
    // checked before such a lookup.
    for (int evdev : {0, -1, 84, 85, 120, 240, 100000}) EXPECT_EQ(event_scan_from_evdev(evdev), 0) << evdev;
    // Covers an empty name, real browser names that have no scan code here, and a known name in
    // the wrong case.
    for (const char* code : {"", "Fn", "MediaPlayPause", "keya"}) EXPECT_EQ(browser_event_scan(code), 0) << code;
    // A null name counts as an unknown key, so it must be caught before any string comparison
    // reads it.
    EXPECT_EQ(browser_event_scan(nullptr), 0);
}

}  // namespace

namespace {

// Works backwards from a character to the key that types it on a US keyboard. Shift, Ctrl and Alt
// are dropped on the way: 'a', 'A', 1 and Alt with a letter all lead to the plain letter key.
TEST(ScanNames, TheTerminalsKeyCodesGiveTheUsKeys) {
    struct Case {
        KeyCode code;
        // 0 means that no US key produces the code.
        int32_t scan;
    };
    // Control codes 1 to 26 stand for Ctrl+A to Ctrl+Z, but 8, 9 and 13 also lie in that range and
    // are expected as Backspace, Tab and Enter. Those three must therefore be decided before the
    // letter rule, or 8 would come out as H. Code 127 is a second way to reach Backspace.
    const Case cases[] = {
        {'a', PSCREEN_SCAN_A},           {'A', PSCREEN_SCAN_A},
        {1, PSCREEN_SCAN_A},             {26, PSCREEN_SCAN_Z},  // Ctrl+A, Ctrl+Z
        {'1', PSCREEN_SCAN_1},           {'!', PSCREEN_SCAN_1},
        {'0', PSCREEN_SCAN_0},           {')', PSCREEN_SCAN_0},
        {'=', PSCREEN_SCAN_EQUALS},      {'"', PSCREEN_SCAN_APOSTROPHE},
        {'~', PSCREEN_SCAN_GRAVE},       {'|', PSCREEN_SCAN_BACKSLASH},
        {'/', PSCREEN_SCAN_SLASH},       {'?', PSCREEN_SCAN_SLASH},
        {' ', PSCREEN_SCAN_SPACE},       {13, PSCREEN_SCAN_ENTER},
        {8, PSCREEN_SCAN_BACKSPACE},     {127, PSCREEN_SCAN_BACKSPACE},
        {9, PSCREEN_SCAN_TAB},           {27, PSCREEN_SCAN_ESCAPE},
        {PSCREEN_KEY_UP, PSCREEN_SCAN_GREY_UP},  // a terminal's arrows are the grey ones
        {PSCREEN_KEY_CTRL_LEFT, PSCREEN_SCAN_GREY_LEFT},
        {PSCREEN_KEY_DELETE, PSCREEN_SCAN_GREY_DELETE},
        {PSCREEN_KEY_F1, PSCREEN_SCAN_F1},
        {PSCREEN_KEY_F12, PSCREEN_SCAN_F12},
        {PSCREEN_KEY_ALT('X'), PSCREEN_SCAN_X},
        {0, 0},                          {0x82, 0},  // é: no US key
        {0x12345, 0},                    {-1, 0},
        {PSCREEN_KEY_EXTENDED(0xFE), 0},
    };
    // Codes outside the table's ranges, such as -1 and 0x12345, go through the same comparison and
    // must give 0 rather than a neighbouring key.
    for (const Case& c : cases) EXPECT_EQ(scan_of_key_code(c.code), c.scan) << "code " << c.code;
}

}  // namespace
