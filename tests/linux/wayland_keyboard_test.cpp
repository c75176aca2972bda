// The Wayland keyboard: key presses under real xkbcommon keymaps (compiled from the system's
// layouts, then loaded from their text as the compositor sends them), reduced and delivered to
// the key queue; the held keys, auto-repeat and keymap failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/key_press.h"
#include "input/key_queue.h"
#include "present/wayland/wayland_keyboard.h"

using namespace pscreen;

namespace {

// The scan code goes in the high byte and 255 in the low one, so F1, scan 0x3B, becomes 0x3BFF =
// 15359 and can't be mistaken for a one-byte character code.
constexpr KeyCode ext(int s) { return s * 256 + 255; }

// evdev key codes
enum : uint32_t {
    // In the main block these numbers equal the PC scan codes (A = 30 = 0x1E), but the separate
    // cursor keys differ: UP is 103 while its scan is 0x48, the number KP8 has in both.
    ESC = 1, K7 = 8, EQUAL = 13, TAB = 15, Q = 16, E = 18, Y = 21, ENTER = 28, A = 30, APOSTROPHE = 40,
    LEFTSHIFT = 42, F1 = 59, F10 = 68, KP8 = 72, UP = 103, DELETE = 111,
};

// Gives an empty string when the layout does not compile, which the Keyboard constructor reports
// as a failed expectation.
std::string keymap_text(const char* layout) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", layout, "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    std::string text;
    if (keymap) {
        // xkbcommon allocates this string with malloc and hands it over, so it is copied and then
        // released with free.
        char* s = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        text = s;
        free(s);
    }
    // Reached with a null keymap too when compiling failed; xkbcommon's unref functions accept
    // that.
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return text;
}

// Bits of the test's own. A keymap numbers its modifiers as it likes, so hold() translates them
// before the keyboard sees them.
enum Mods : uint32_t { NONE = 0, SHIFT = 1, CTRL = 2, ALT = 4, ALTGR = 8, NUMLOCK = 16 };

// Owns one loaded keyboard for the length of a test. The held modifiers, a pending dead key and
// the repeat state live in it, so a new object starts clean.
struct Keyboard {
    WaylandKeyboard k{};
    explicit Keyboard(const char* layout) {
        const std::string text = keymap_text(layout);
        EXPECT_FALSE(text.empty()) << layout;
        // The length counts the terminating zero here; the test with its own key codes passes the
        // length without it, and both forms must load.
        EXPECT_TRUE(keyboard_load_keymap(k, text.c_str(), text.size() + 1)) << layout;
    }
    ~Keyboard() { keyboard_free(k); }
    // Turns a modifier's name into its mask under the loaded keymap. A name the keymap lacks gives
    // 0, so hold() then leaves that modifier out without a failure.
    uint32_t bit(const char* name) const {
        const xkb_mod_index_t i = xkb_keymap_mod_get_index(k.keymap, name);
        return i == XKB_MOD_INVALID ? 0 : 1u << i;
    }
    // Sets the modifiers as the compositor reports them.
    void hold(uint32_t mods) {
        // Built from zero on each call, so hold() replaces the earlier state rather than adding to
        // it; hold(NONE) lets go of everything.
        uint32_t depressed = 0;
        if (mods & SHIFT) depressed |= bit(XKB_MOD_NAME_SHIFT);
        if (mods & CTRL) depressed |= bit(XKB_MOD_NAME_CTRL);
        if (mods & ALT) depressed |= bit(XKB_MOD_NAME_ALT);
        if (mods & ALTGR) depressed |= bit("Mod5");
        // Num Lock goes in as a locked modifier, not a depressed one, because it stays in force
        // with no key held down.
        keyboard_set_modifiers(k, depressed, 0, (mods & NUMLOCK) ? bit(XKB_MOD_NAME_NUM) : 0, 0);
    }
};

// Empties the global key queue, oldest code first, until the read index meets the write index.
std::vector<KeyCode> drain() {
    std::vector<KeyCode> codes;
    while (key_queue.read_index != key_queue.write_index) codes.push_back(key_take());
    return codes;
}

struct Case {
    const char* name;
    const char* layout;
    uint32_t mods;
    std::vector<uint32_t> keys;  // pressed one after the other under mods
    // The exact codes expected in the queue, in order; empty when the presses must type nothing.
    std::vector<KeyCode> queued;
    // Whether one of the presses must be reported as a request to switch, which deliver_key_press
    // returns instead of queueing a code.
    bool switch_request = false;
};

// Codes below 256 are cp437 characters or control codes: 130 is e acute, 132 is a umlaut, and
// Ctrl+A gives 1. A dead key queues nothing itself, so EQUAL then E yields the single code 130.
// Shift+Tab is the one row that queues two codes for one press.
const Case CASES[] = {
    {"letter", "us", NONE, {A}, {'a'}},
    {"shift letter", "us", SHIFT, {A}, {'A'}},
    {"ctrl letter", "us", CTRL, {A}, {1}},
    {"escape", "us", NONE, {ESC}, {27}},
    {"enter", "us", NONE, {ENTER}, {13}},
    {"F1", "us", NONE, {F1}, {ext(0x3B)}},
    {"shift F1", "us", SHIFT, {F1}, {ext(0x54)}},
    {"alt F1", "us", ALT, {F1}, {ext(0x68)}},
    {"F10", "us", NONE, {F10}, {ext(0x44)}},
    {"up", "us", NONE, {UP}, {ext(0x48)}},
    {"ctrl up", "us", CTRL, {UP}, {ext(0x8D)}},
    {"alt up", "us", ALT, {UP}, {ext(0x98)}},
    {"delete types nothing", "us", NONE, {DELETE}, {ext(0x53)}},
    {"keypad 8, num lock off", "us", NONE, {KP8}, {ext(0x48)}},
    {"keypad 8, num lock on", "us", NUMLOCK, {KP8}, {'8'}},
    {"alt letter", "us", ALT, {A}, {ext(0x1E)}},
    {"alt enter", "us", ALT, {ENTER}, {}, true},
    {"shift tab", "us", SHIFT, {TAB}, {ext(0x0F), 9}},
    {"shift alone", "us", SHIFT, {LEFTSHIFT}, {}},
    {"de: AltGr q", "de", ALTGR, {Q}, {'@'}},
    {"de: AltGr e, euro lacking in cp437", "de", ALTGR, {E}, {'?'}},
    {"de: dead acute, e", "de", NONE, {EQUAL, E}, {130}},
    {"de: dead acute alone", "de", NONE, {EQUAL}, {}},
    {"de: umlaut", "de", NONE, {APOSTROPHE}, {132}},
    {"de: z on the y key", "de", NONE, {Y}, {'z'}},
    {"de: alt z", "de", ALT, {Y}, {ext(0x15)}},
    {"de: shift 7", "de", SHIFT, {K7}, {'/'}},
};

TEST(WaylandKeyboard, PressesQueueTheirCodes) {
    for (const Case& c : CASES) {
        // A fresh keyboard for each row, so that the accent left pending by "dead acute alone"
        // can't join the next row's letter.
        Keyboard kb(c.layout);
        kb.hold(c.mods);
        key_queue = KeyQueue{};
        bool switched = false;
        for (uint32_t key : c.keys) {
            const KeyPress p = keyboard_press(kb.k, key, 1, false);
            // The call stands left of the || so that a press is still delivered after an earlier
            // one has set switched.
            switched = deliver_key_press(p.down, p.chars, p.count, true) || switched;
        }
        EXPECT_EQ(drain(), c.queued) << c.name;
        EXPECT_EQ(switched, c.switch_request) << c.name;
    }
}

TEST(WaylandKeyboard, ReducedEventCarriesScanKindAndCharacters) {
    Keyboard de("de");
    de.hold(ALTGR);
    KeyPress p = keyboard_press(de.k, Q, 1, false);
    EXPECT_EQ(p.down.scan, 0x10);
    EXPECT_EQ(p.down.produced, '@');
    EXPECT_EQ(p.down.base, 'Q');
    // AltGr is reported as left Ctrl together with right Alt, the way Windows presents it.
    EXPECT_EQ(p.down.modifiers, MOD_LEFT_CTRL | MOD_RIGHT_ALT);
    de.hold(NONE);
    p = keyboard_press(de.k, EQUAL, 1, false);  // dead acute
    // The dead key waits for its partner: the press is still reported, but with no character
    // produced.
    EXPECT_EQ(p.down.produced, 0);
    EXPECT_EQ(p.count, 0);
    p = keyboard_press(de.k, UP, 1, false);
    EXPECT_EQ(p.down.scan, 0x48);
    // The cursor key shares scan 0x48 with keypad 8; the extended flag tells them apart.
    EXPECT_EQ(p.down.modifiers, MOD_EXTENDED);
    p = keyboard_press(de.k, ENTER, 1, false);
    EXPECT_EQ(p.down.kind, KeyKind::enter);
    p = keyboard_press(de.k, F10, 1, false);
    EXPECT_EQ(p.down.kind, KeyKind::f10);
    p = keyboard_press(de.k, 100, 1, false);  // right Alt is AltGr here
    EXPECT_EQ(p.down.kind, KeyKind::alt);
}

TEST(WaylandKeyboard, RepeatCountQueuesEachCodeThatOften) {
    Keyboard us("us");
    key_queue = KeyQueue{};
    // One press can stand for several repeats: the count of 3 must come out as three codes, for
    // characters and for extended keys alike.
    KeyPress p = keyboard_press(us.k, A, 3, true);
    deliver_key_press(p.down, p.chars, p.count, true);
    p = keyboard_press(us.k, F1, 2, true);
    deliver_key_press(p.down, p.chars, p.count, true);
    EXPECT_EQ(drain(), (std::vector<KeyCode>{'a', 'a', 'a', ext(0x3B), ext(0x3B)}));
}

TEST(WaylandKeyboard, AutoRepeatFollowsRateAndDelay) {
    Keyboard us("us");
    us.k.repeat_rate = 25;  // every 40 ms
    us.k.repeat_delay_ms = 600;
    // The last two arguments are the press time on the local clock, which keyboard_repeats_due is
    // asked about, and on the compositor's clock, which keyboard_repeats_owed uses. Here both are
    // 1000, so the first repeat falls at 1000 + 600 = 1600 and the next ones 40 ms apart.
    keyboard_note_key(us.k, A, true, 1000, 1000);
    EXPECT_EQ(keyboard_repeats_due(us.k, 1599), 0);
    EXPECT_EQ(keyboard_repeats_due(us.k, 1600), 1);
    EXPECT_EQ(keyboard_repeats_due(us.k, 1700), 2);  // 1640 and 1680
    // Repeats already handed out are not counted again, and the next is not due until 1720.
    EXPECT_EQ(keyboard_repeats_due(us.k, 1719), 0);
    EXPECT_EQ(keyboard_repeats_owed(us.k, A, 1730), 1) << "the repeat at 1720 came before the release";
    keyboard_note_key(us.k, A, false, 1730, 1730);
    EXPECT_EQ(keyboard_repeats_due(us.k, 5000), 0);
    // Modifiers do not repeat; a rate of 0 switches repeating off.
    keyboard_note_key(us.k, LEFTSHIFT, true, 0, 0);
    EXPECT_EQ(keyboard_repeats_due(us.k, 5000), 0);
    us.k.repeat_rate = 0;
    keyboard_note_key(us.k, A, true, 0, 0);
    EXPECT_EQ(keyboard_repeats_due(us.k, 5000), 0);
}

// A thread that fell behind handles press and release in one go: the repeats the compositor's
// clock gave the key between them are still delivered, once, also across the clock's wrap.
TEST(WaylandKeyboard, LateReleaseGetsTheRepeatsItWasOwed) {
    Keyboard us("us");
    us.k.repeat_rate = 25;
    us.k.repeat_delay_ms = 600;
    // The second start lies 256 ms before the 32-bit clock wraps, so pressed_at + 1000 is 744; the
    // elapsed time must come from unsigned subtraction, not from comparing the two times.
    for (const uint32_t pressed_at : {100u, 0xFFFFFF00u}) {
        SCOPED_TRACE(pressed_at);
        keyboard_note_key(us.k, A, true, 5000, pressed_at);
        EXPECT_EQ(keyboard_repeats_owed(us.k, ESC, pressed_at + 1000), 0) << "not the repeating key";
        // The first repeat comes at 600 ms and (1000 - 600) / 40 = 10 more follow, the one at
        // exactly 1000 included. The question about ESC just before must not have used them up.
        EXPECT_EQ(keyboard_repeats_owed(us.k, A, pressed_at + 1000), 11);  // 600, 640, ..., 1000
        EXPECT_EQ(keyboard_repeats_owed(us.k, A, pressed_at + 1000), 0) << "owed once";
        keyboard_note_key(us.k, A, false, 5000, pressed_at + 1000);
        EXPECT_EQ(keyboard_repeats_owed(us.k, A, pressed_at + 2000), 0) << "released";
    }
    keyboard_note_key(us.k, A, true, 5000, 100);
    // 699 - 100 = 599 ms, one short of the delay.
    EXPECT_EQ(keyboard_repeats_owed(us.k, A, 699), 0) << "released before the delay";
}

TEST(WaylandKeyboard, HeldKeysFillKeyDownByScanCode) {
    Keyboard us("us");
    keyboard_note_key(us.k, A, true, 0, 0);
    keyboard_note_key(us.k, UP, true, 0, 0);
    keyboard_note_key(us.k, ESC, true, 0, 0);
    keyboard_note_key(us.k, ESC, false, 0, 0);
    // Left unset on purpose of the check: keyboard_key_down must write all 128 entries, zeros too,
    // and exactly 1 for a held key.
    uint8_t down[128];
    keyboard_key_down(us.k, down);
    for (int scan = 0; scan < 128; ++scan) EXPECT_EQ(down[scan], scan == 0x1E || scan == 0x48) << scan;
    keyboard_release_all(us.k);
    keyboard_key_down(us.k, down);
    for (int scan = 0; scan < 128; ++scan) EXPECT_EQ(down[scan], 0) << scan;
}

// Virtual keyboards number their keys as they like; the keys are known by their keysyms then.
TEST(WaylandKeyboard, KeymapWithItsOwnKeyCodesFindsThePcKeys) {
    // XKB key codes are the evdev codes plus 8, so <K1> to <K4>, 9 to 12, arrive below as keys 1
    // to 4. On a PC keyboard those would be Esc and the digits 1 to 3.
    const std::string text = R"(xkb_keymap {
        xkb_keycodes "virtual" { minimum = 8; maximum = 12; <K1> = 9; <K2> = 10; <K3> = 11; <K4> = 12; };
        xkb_types "virtual" { include "complete" };
        xkb_compatibility "virtual" { include "complete" };
        xkb_symbols "virtual" { key <K1> {[F1]}; key <K2> {[A]}; key <K3> {[Up]}; key <K4> {[Tab]}; };
    };)";
    WaylandKeyboard k{};
    ASSERT_TRUE(keyboard_load_keymap(k, text.c_str(), text.size()));
    EXPECT_EQ(keyboard_press(k, 1, 1, false).down.scan, 0x3B);
    EXPECT_EQ(keyboard_press(k, 2, 1, false).down.scan, 0x1E);
    const KeyPress up = keyboard_press(k, 3, 1, false);
    EXPECT_EQ(up.down.scan, 0x48);
    EXPECT_EQ(up.down.modifiers, MOD_EXTENDED);
    keyboard_note_key(k, 4, true, 0, 0);
    uint8_t down[128];
    keyboard_key_down(k, down);
    EXPECT_EQ(down[0x0F], 1);
    EXPECT_EQ(down[0x02], 0);  // not the PC key with evdev code 4 (digit 3)
    // The next burst of keys brings another keymap, numbered afresh; the standard layout is kept.
    std::string next = text;
    // The same key numbers now mean F2 and B, so a scan table kept from the first keymap would
    // give 0x3B and 0x1E again instead of 0x3C and 0x30.
    next.replace(next.find("[F1]"), 4, "[F2]");
    next.replace(next.find("[A]"), 3, "[B]");
    ASSERT_TRUE(keyboard_load_keymap(k, next.c_str(), next.size()));
    EXPECT_EQ(keyboard_press(k, 1, 1, false).down.scan, 0x3C);
    EXPECT_EQ(keyboard_press(k, 2, 1, false).down.scan, 0x30);
    keyboard_free(k);
}

TEST(WaylandKeyboard, BadKeymapKeepsTheEarlierOneAndNoKeymapTypesNothing) {
    WaylandKeyboard none{};
    KeyPress p = keyboard_press(none, A, 1, false);
    EXPECT_EQ(p.count, 0);
    // With no keymap the scan code still follows from the evdev number, so held keys and scans
    // work while no character is typed.
    EXPECT_EQ(p.down.scan, 0x1E);
    EXPECT_FALSE(keyboard_load_keymap(none, "not a keymap", 12));
    EXPECT_FALSE(keyboard_load_keymap(none, nullptr, 0));
    p = keyboard_press(none, 0xFFFFFFFFu, 1, false);  // out-of-range key codes reduce to nothing
    EXPECT_EQ(p.count, 0);
    // Freeing must also work on a keyboard that never got a keymap.
    keyboard_free(none);

    Keyboard us("us");
    // The text breaks off after the opening brace, so parsing fails; the press after it shows that
    // the us keymap still types.
    EXPECT_FALSE(keyboard_load_keymap(us.k, "xkb_keymap {", 12));
    p = keyboard_press(us.k, A, 1, false);
    ASSERT_EQ(p.count, 1);
    EXPECT_EQ(p.chars[0], U'a');
}

}  // namespace
