// SDL's key events reduced to the translation model: the scan-code table against the PC's set-1
// codes the Linux key table gives, the characters of a key, and the AltGr rule.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "input/evdev_keys.h"
#include "present/sdl/sdl_keys.h"

using namespace pscreen;

namespace {

// An expected row: event_scan is the scan code plus 0x100 for an extended key, so keypad Enter's
// 0x1C becomes 0x11C. Pause breaks that pattern: it is not extended, yet its event code is 0x145,
// which keeps it apart from Num Lock's 0x45.
struct ScanCase {
    SDL_Scancode code;
    uint8_t scan;
    bool extended;
    int32_t event_scan;
};

TEST(SdlKeys, ScanCodesAreThePcSetOneCodes) {
    // Pairs such as Up and keypad 8 share a scan code and differ only in the extended flag. F13,
    // the unknown code and the last index below SDL_NUM_SCANCODES have no PC key and must give
    // zeros, which also probes both ends of the lookup.
    const ScanCase cases[] = {
        {SDL_SCANCODE_A, 0x1E, false, 0x1E},          {SDL_SCANCODE_Z, 0x2C, false, 0x2C},
        {SDL_SCANCODE_0, 0x0B, false, 0x0B},          {SDL_SCANCODE_RETURN, 0x1C, false, 0x1C},
        {SDL_SCANCODE_KP_ENTER, 0x1C, true, 0x11C},   {SDL_SCANCODE_KP_DIVIDE, 0x35, true, 0x135},
        {SDL_SCANCODE_UP, 0x48, true, 0x148},         {SDL_SCANCODE_KP_8, 0x48, false, 0x48},
        {SDL_SCANCODE_RCTRL, 0x1D, true, 0x11D},      {SDL_SCANCODE_RALT, 0x38, true, 0x138},
        {SDL_SCANCODE_LGUI, 0x5B, true, 0x15B},       {SDL_SCANCODE_APPLICATION, 0x5D, true, 0x15D},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, false, 0x45}, {SDL_SCANCODE_PAUSE, 0x45, false, 0x145},
        {SDL_SCANCODE_PRINTSCREEN, 0x37, true, 0x137}, {SDL_SCANCODE_F10, 0x44, false, 0x44},
        {SDL_SCANCODE_F11, 0x57, false, 0x57},        {SDL_SCANCODE_F12, 0x58, false, 0x58},
        {SDL_SCANCODE_NONUSBACKSLASH, 0x56, false, 0x56}, {SDL_SCANCODE_F13, 0, false, 0},
        {SDL_SCANCODE_UNKNOWN, 0, false, 0}, {static_cast<SDL_Scancode>(SDL_NUM_SCANCODES - 1), 0, false, 0},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        const SdlKey k = sdl_key(c.code);
        EXPECT_EQ(k.scan, c.scan);
        EXPECT_EQ(k.extended, c.extended);
        EXPECT_EQ(sdl_event_scan(c.code), c.event_scan);
    }
}

// Every PC key the Linux rows know is reached by some SDL scan code, and no two SDL keys share a
// PC key but the pairs the PC itself folds (the two backslash keys; Num Lock and Pause, which the
// key events keep apart).
TEST(SdlKeys, TheTableCoversTheLinuxKeysOnceEach) {
    // Counts SDL keys per PC key. The extended flag is part of the map's key, otherwise Up and
    // keypad 8 would count as one shared key.
    std::map<std::pair<uint8_t, bool>, int> sdl_keys;
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        const SdlKey k = sdl_key(static_cast<SDL_Scancode>(code));
        // A scan of 0 means no PC key; counting those would make them look like one key shared by
        // many.
        if (k.scan) ++sdl_keys[{k.scan, k.extended}];
    }
    // The folded pairs must be reached exactly twice, so losing one of the two SDL keys fails just
    // as an extra one does.
    const std::set<std::pair<uint8_t, bool>> folded = {{0x2B, false}, {0x45, false}};
    for (const auto& [key, count] : sdl_keys) EXPECT_EQ(count, folded.count(key) ? 2 : 1) << int(key.first);
    // The check runs one way: SDL may reach PC keys that these evdev codes lack, but not the
    // reverse.
    for (int evdev = 1; evdev < 128; ++evdev) {
        const ScanInfo s = scan_from_evdev(evdev);
        if (s.scan) {
            EXPECT_TRUE(sdl_keys.count({s.scan, s.extended})) << "evdev " << evdev;
        }
    }
}

TEST(SdlKeys, KindsBaseCharactersAndText) {
    // Both Alt keys share one kind, and keypad Enter counts as Enter; telling left from right is
    // left to the modifiers.
    EXPECT_EQ(sdl_key(SDL_SCANCODE_F10).kind, KeyKind::f10);
    EXPECT_EQ(sdl_key(SDL_SCANCODE_LALT).kind, KeyKind::alt);
    EXPECT_EQ(sdl_key(SDL_SCANCODE_RALT).kind, KeyKind::alt);
    EXPECT_EQ(sdl_key(SDL_SCANCODE_KP_ENTER).kind, KeyKind::enter);
    EXPECT_EQ(sdl_key(SDL_SCANCODE_A).kind, KeyKind::other);
    EXPECT_EQ(sdl_key(SDL_SCANCODE_KP_MINUS).base, '-');
    // The base character of a letter is its capital, whatever Shift does. Keys that type nothing
    // give 0, and so do keypad 8 and Delete.
    EXPECT_EQ(sdl_base_char(SDLK_a), 'A');
    EXPECT_EQ(sdl_base_char(SDLK_SEMICOLON), ';');
    EXPECT_EQ(sdl_base_char(SDLK_RETURN), 13);
    EXPECT_EQ(sdl_base_char(SDLK_ESCAPE), 27);
    EXPECT_EQ(sdl_base_char(SDLK_F1), 0);
    EXPECT_EQ(sdl_base_char(SDLK_KP_8), 0);
    EXPECT_EQ(sdl_base_char(SDLK_DELETE), 0);

    // The text field is what SDL reports as typed, null when it reports nothing; chars is the full
    // expected output, empty when the key types no character.
    struct TextCase {
        SDL_Keycode code;
        KeyModifiers modifiers;
        const char* text;
        std::vector<char32_t> chars;
    };
    // Ctrl with a letter or bracket gives a control code even without text: 'a' gives 1, and '['
    // (0x5B) gives 0x1B. Ctrl and Alt together keep the typed text, since that is how AltGr
    // appears. Enter, Tab and Backspace need no text either, and the two UTF-8 bytes C3 A9 decode
    // to the single character E9.
    const TextCase cases[] = {
        {SDLK_a, 0, "a", {'a'}},
        {SDLK_a, MOD_LEFT_CTRL, nullptr, {1}},
        {SDLK_LEFTBRACKET, MOD_RIGHT_CTRL, nullptr, {0x1B}},
        {SDLK_a, MOD_LEFT_CTRL | MOD_LEFT_ALT, "a", {'a'}},
        {SDLK_1, MOD_LEFT_CTRL, nullptr, {}},
        {SDLK_RETURN, 0, nullptr, {13}},
        {SDLK_KP_ENTER, MOD_SHIFT, nullptr, {13}},
        {SDLK_TAB, MOD_SHIFT, nullptr, {9}},
        {SDLK_BACKSPACE, 0, nullptr, {8}},
        {SDLK_DELETE, 0, nullptr, {}},
        {SDLK_e, 0, "\xC3\xA9", {0xE9}},
        {SDLK_F1, 0, "", {}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.code);
        char32_t chars[4] = {};
        const int count = sdl_key_text(c.code, c.modifiers, c.text, chars, 4);
        // Only the first count entries are compared, so a wrong count fails even if the characters
        // are right.
        EXPECT_EQ(std::vector<char32_t>(chars, chars + count), c.chars);
    }
    // Output stops at the capacity: "ab" into one slot stores one character and returns 1. A null
    // buffer returns 0 whatever capacity is claimed.
    char32_t one[1];
    EXPECT_EQ(sdl_key_text(SDLK_a, 0, "ab", one, 1), 1);
    EXPECT_EQ(sdl_key_text(SDLK_a, 0, "a", nullptr, 4), 0);
}

// The right Alt key is AltGr where it makes a key type another character than the key's own.
TEST(SdlKeys, RightAltIsAltGrWhereItChangesTheCharacter) {
    // The base is the capital 'Q', so a typed 'q' or 'Q' is the key's own character and right Alt
    // stays plain Alt. '@' is another character, so left Ctrl is added to mark AltGr.
    const char32_t at[] = {'@'}, q[] = {'q'}, upper_q[] = {'Q'};
    EXPECT_EQ(sdl_altgr_modifiers(MOD_RIGHT_ALT, 'Q', at, 1), MOD_RIGHT_ALT | MOD_LEFT_CTRL);
    EXPECT_EQ(sdl_altgr_modifiers(MOD_RIGHT_ALT, 'Q', q, 1), MOD_RIGHT_ALT);
    EXPECT_EQ(sdl_altgr_modifiers(MOD_RIGHT_ALT | MOD_SHIFT, 'Q', upper_q, 1), MOD_RIGHT_ALT | MOD_SHIFT);
    // Nothing is added when left Alt is also down, when right Alt is not held, or when no
    // character was typed.
    EXPECT_EQ(sdl_altgr_modifiers(MOD_RIGHT_ALT | MOD_LEFT_ALT, 'Q', at, 1), MOD_RIGHT_ALT | MOD_LEFT_ALT);
    EXPECT_EQ(sdl_altgr_modifiers(MOD_LEFT_ALT, 'Q', at, 1), MOD_LEFT_ALT);
    EXPECT_EQ(sdl_altgr_modifiers(MOD_RIGHT_ALT, 'Q', at, 0), MOD_RIGHT_ALT);
    EXPECT_EQ(sdl_modifiers(KMOD_LSHIFT | KMOD_RCTRL | KMOD_LALT), MOD_SHIFT | MOD_RIGHT_CTRL | MOD_LEFT_ALT);
    // SDL's own AltGr flag maps to the same left Ctrl and right Alt pair that the rule above
    // produces.
    EXPECT_EQ(sdl_modifiers(KMOD_MODE), MOD_LEFT_CTRL | MOD_RIGHT_ALT);
}

}  // namespace
