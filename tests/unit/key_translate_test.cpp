// Key translation: one table of events, delivered as the Windows window layer delivers
// them (a key-down, plain or system, then its character event), with the codes they queue; then
// checks of the tables and of the code page 437 conversions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <pscreen/keys.h>

#include "input/key_queue.h"
#include "input/key_translate.h"
#include "screen/screen.h"

using namespace pscreen;

namespace {

constexpr KeyCode ext(int s) { return s * 256 + 255; }

// Modifier words as the Windows layer builds them from the event's keyboard state.
constexpr KeyModifiers NONE = 0;
constexpr KeyModifiers SHIFT = MOD_SHIFT;
constexpr KeyModifiers CTRL = MOD_LEFT_CTRL;
constexpr KeyModifiers ALT = MOD_LEFT_ALT;
constexpr KeyModifiers RCTRL = MOD_RIGHT_CTRL | MOD_LEFT_CTRL;  // right Ctrl: side-less bit too
constexpr KeyModifiers RALT = MOD_RIGHT_ALT | MOD_LEFT_ALT;     // right Alt on a layout without AltGr
constexpr KeyModifiers ALTGR = MOD_RIGHT_ALT | MOD_LEFT_ALT | MOD_LEFT_CTRL;  // AltGr: right Alt + fake left Ctrl
constexpr KeyModifiers EXT = MOD_EXTENDED;

// A physical key: its set-1 scan code (with EXT for E0 keys), kind and base character.
struct Key {
    uint8_t scan;
    KeyModifiers e0;
    KeyKind kind;
    uint8_t base;
};

constexpr Key K_ESC{0x01, 0, KeyKind::other, 27};
constexpr Key K_1{0x02, 0, KeyKind::other, '1'};
constexpr Key K_2{0x03, 0, KeyKind::other, '2'};
constexpr Key K_3{0x04, 0, KeyKind::other, '3'};
constexpr Key K_4{0x05, 0, KeyKind::other, '4'};
constexpr Key K_5{0x06, 0, KeyKind::other, '5'};
constexpr Key K_6{0x07, 0, KeyKind::other, '6'};
constexpr Key K_7{0x08, 0, KeyKind::other, '7'};
constexpr Key K_8{0x09, 0, KeyKind::other, '8'};
constexpr Key K_9{0x0A, 0, KeyKind::other, '9'};
constexpr Key K_0{0x0B, 0, KeyKind::other, '0'};
constexpr Key K_MINUS{0x0C, 0, KeyKind::other, '-'};
constexpr Key K_EQUALS{0x0D, 0, KeyKind::other, '='};
constexpr Key K_BACKSPACE{0x0E, 0, KeyKind::other, 8};
constexpr Key K_TAB{0x0F, 0, KeyKind::other, 9};
constexpr Key K_Q{0x10, 0, KeyKind::other, 'Q'};
constexpr Key K_P{0x19, 0, KeyKind::other, 'P'};
constexpr Key K_LBRACKET{0x1A, 0, KeyKind::other, '['};
constexpr Key K_RBRACKET{0x1B, 0, KeyKind::other, ']'};
constexpr Key K_ENTER{0x1C, 0, KeyKind::enter, 13};
constexpr Key K_CTRL{0x1D, 0, KeyKind::other, 0};
constexpr Key K_RIGHT_CTRL{0x1D, EXT, KeyKind::other, 0};
constexpr Key K_A{0x1E, 0, KeyKind::other, 'A'};
constexpr Key K_L{0x26, 0, KeyKind::other, 'L'};
constexpr Key K_SEMICOLON{0x27, 0, KeyKind::other, ';'};
constexpr Key K_APOSTROPHE{0x28, 0, KeyKind::other, '\''};
constexpr Key K_GRAVE{0x29, 0, KeyKind::other, '`'};
constexpr Key K_LSHIFT{0x2A, 0, KeyKind::other, 0};
constexpr Key K_BACKSLASH{0x2B, 0, KeyKind::other, '\\'};
constexpr Key K_Z{0x2C, 0, KeyKind::other, 'Z'};
constexpr Key K_M{0x32, 0, KeyKind::other, 'M'};
constexpr Key K_COMMA{0x33, 0, KeyKind::other, ','};
constexpr Key K_PERIOD{0x34, 0, KeyKind::other, '.'};
constexpr Key K_SLASH{0x35, 0, KeyKind::other, '/'};
constexpr Key K_RSHIFT{0x36, 0, KeyKind::other, 0};
constexpr Key K_ALT{0x38, 0, KeyKind::alt, 0};
constexpr Key K_RIGHT_ALT{0x38, EXT, KeyKind::alt, 0};
constexpr Key K_SPACE{0x39, 0, KeyKind::other, ' '};
constexpr Key K_CAPS{0x3A, 0, KeyKind::other, 0};
constexpr Key K_NUMLOCK{0x45, EXT, KeyKind::other, 0};  // Windows sends Num Lock with E0
constexpr Key K_SCROLL{0x46, 0, KeyKind::other, 0};
constexpr Key K_KP_ENTER{0x1C, EXT, KeyKind::enter, 13};
constexpr Key K_KP_SLASH{0x35, EXT, KeyKind::other, '/'};
constexpr Key K_LWIN{0x5B, EXT, KeyKind::other, 0};
constexpr Key K_MENU{0x5D, EXT, KeyKind::other, 0};
constexpr Key F(int n) { return {static_cast<uint8_t>(n <= 10 ? 0x3A + n : 0x56 + n - 10), 0,
                                 n == 10 ? KeyKind::f10 : KeyKind::other, 0}; }
// The dedicated navigation keys (E0) and the keypad with Num Lock off: no character at all.
constexpr Key NAV(uint8_t scan) { return {scan, EXT, KeyKind::other, 0}; }
constexpr Key KP(uint8_t scan) { return {scan, 0, KeyKind::other, 0}; }
// The keypad with Num Lock on: the digit or period keys (base character from the layout).
constexpr Key KP_NUM(uint8_t scan, uint8_t base) { return {scan, 0, KeyKind::other, base}; }
// Some keys of other layouts: German Q, 7, ß and the dead circumflex; Swiss French é.
constexpr Key DE_Q{0x10, 0, KeyKind::other, 'Q'};
constexpr Key DE_7{0x08, 0, KeyKind::other, '7'};
constexpr Key DE_SZ{0x0C, 0, KeyKind::other, 0xDF};
constexpr Key DE_E{0x12, 0, KeyKind::other, 'E'};
constexpr Key DE_CIRCUMFLEX{0x29, 0, KeyKind::other, '^'};  // marked dead by the layout
constexpr Key CH_E_ACUTE{0x27, 0, KeyKind::other, 0xE9};

enum class What { press, character, unicode_character, close };
enum class Handling { default_processing, handled, switch_request };
constexpr int NO_CHAR = -1;

// One event of the table. press: a key-down in the given state, produced character (Windows-1252)
// and character event (Windows-1252, NO_CHAR when the window system sends none or a dead char);
// character/unicode_character: a character event alone (in `chr`); close: a close request.
struct Event {
    const char* name;
    What what;
    Key key;
    KeyModifiers modifiers;
    uint8_t produced;
    int64_t chr;
    std::vector<KeyCode> queued;
    Handling handling = Handling::default_processing;
    uint16_t repeat = 1;
    bool active = true;
};

Event press(const char* name, Key key, KeyModifiers mods, uint8_t produced, int chr,
            std::vector<KeyCode> queued, Handling handling = Handling::default_processing,
            uint16_t repeat = 1, bool active = true) {
    return {name, What::press, key, mods, produced, chr, std::move(queued), handling, repeat, active};
}
// A key that produces no character (function, navigation, modifier and lock keys).
Event silent(const char* name, Key key, KeyModifiers mods, std::vector<KeyCode> queued,
             Handling handling = Handling::default_processing, uint16_t repeat = 1, bool active = true) {
    return press(name, key, mods, 0, NO_CHAR, std::move(queued), handling, repeat, active);
}
// The character produced by the key-down with its character event (the usual typed key).
Event typed(const char* name, Key key, KeyModifiers mods, uint8_t c, std::vector<KeyCode> queued,
            uint16_t repeat = 1) {
    return press(name, key, mods, c, c, std::move(queued), Handling::default_processing, repeat);
}
Event character(const char* name, int64_t c, std::vector<KeyCode> queued, uint16_t repeat = 1) {
    return {name, What::character, {}, 0, 0, c, std::move(queued), Handling::default_processing, repeat};
}
Event unicode(const char* name, char32_t c, std::vector<KeyCode> queued) {
    return {name, What::unicode_character, {}, 0, 0, c, std::move(queued)};
}
Event close_request(const char* name) {
    return {name, What::close, {}, 0, 0, NO_CHAR, {KEY_WINDOW_CLOSE}, Handling::handled};
}

constexpr Handling H = Handling::handled;
constexpr Handling D = Handling::default_processing;
constexpr Handling SW = Handling::switch_request;

std::vector<Event> event_table() {
    return {
        // Letters: the character comes from the character event, once.
        typed("a", K_A, NONE, 'a', {'a'}),
        typed("Shift+A", K_A, SHIFT, 'A', {'A'}),
        typed("Caps Lock a", K_A, NONE, 'A', {'A'}),
        typed("Ctrl+A", K_A, CTRL, 1, {1}),
        typed("Ctrl+Z", K_Z, CTRL, 26, {26}),
        typed("Ctrl+Shift+A", K_A, CTRL | SHIFT, 1, {1}),
        typed("right Ctrl+P", K_P, RCTRL, 16, {16}),
        // Esc, Enter, Backspace, Tab, Space.
        typed("Esc", K_ESC, NONE, 27, {27}),
        typed("Enter", K_ENTER, NONE, 13, {13}),
        typed("keypad Enter", K_KP_ENTER, NONE, 13, {13}),
        typed("Ctrl+Enter", K_ENTER, CTRL, 10, {10}),
        typed("Backspace", K_BACKSPACE, NONE, 8, {8}),
        typed("Ctrl+Backspace", K_BACKSPACE, CTRL, 127, {127}),
        typed("Tab", K_TAB, NONE, 9, {9}),
        typed("Space", K_SPACE, NONE, ' ', {32}),
        typed("Shift+Space", K_SPACE, SHIFT, ' ', {32}),
        typed("keypad slash", K_KP_SLASH, NONE, '/', {'/'}),
        silent("Ctrl+keypad slash (E0, no character)", K_KP_SLASH, CTRL, {ext(0x95)}),
        // Shift+Tab: the extended code from the key-down, then the character.
        typed("Shift+Tab", K_TAB, SHIFT, 9, {ext(0x0F), 9}),
        typed("Shift+Tab repeated twice", K_TAB, SHIFT, 9, {ext(0x0F), ext(0x0F), 9, 9}, 2),
        // Ctrl with a digit key produces nothing: no code, although the table has Ctrl+2.
        silent("Ctrl+2", K_2, CTRL, {}),
        // F1 to F12 with each modifier. F10 is always a system key-down, fully handled.
        silent("F1", F(1), NONE, {ext(0x3B)}),
        silent("F2", F(2), NONE, {ext(0x3C)}),
        silent("F3", F(3), NONE, {ext(0x3D)}),
        silent("F4", F(4), NONE, {ext(0x3E)}),
        silent("F5", F(5), NONE, {ext(0x3F)}),
        silent("F6", F(6), NONE, {ext(0x40)}),
        silent("F7", F(7), NONE, {ext(0x41)}),
        silent("F8", F(8), NONE, {ext(0x42)}),
        silent("F9", F(9), NONE, {ext(0x43)}),
        silent("F10", F(10), NONE, {ext(0x44)}, H),
        silent("F11", F(11), NONE, {ext(0x85)}),
        silent("F12", F(12), NONE, {ext(0x86)}),
        silent("Shift+F1", F(1), SHIFT, {ext(0x54)}),
        silent("Shift+F2", F(2), SHIFT, {ext(0x55)}),
        silent("Shift+F3", F(3), SHIFT, {ext(0x56)}),
        silent("Shift+F4", F(4), SHIFT, {ext(0x57)}),
        silent("Shift+F5", F(5), SHIFT, {ext(0x58)}),
        silent("Shift+F6", F(6), SHIFT, {ext(0x59)}),
        silent("Shift+F7", F(7), SHIFT, {ext(0x5A)}),
        silent("Shift+F8", F(8), SHIFT, {ext(0x5B)}),
        silent("Shift+F9", F(9), SHIFT, {ext(0x5C)}),
        silent("Shift+F10", F(10), SHIFT, {ext(0x5D)}, H),
        silent("Shift+F11", F(11), SHIFT, {ext(0x87)}),
        silent("Shift+F12", F(12), SHIFT, {ext(0x88)}),
        silent("Ctrl+F1", F(1), CTRL, {ext(0x5E)}),
        silent("Ctrl+F2", F(2), CTRL, {ext(0x5F)}),
        silent("Ctrl+F3", F(3), CTRL, {ext(0x60)}),
        silent("Ctrl+F4", F(4), CTRL, {ext(0x61)}),
        silent("Ctrl+F5", F(5), CTRL, {ext(0x62)}),
        silent("Ctrl+F6", F(6), CTRL, {ext(0x63)}),
        silent("Ctrl+F7", F(7), CTRL, {ext(0x64)}),
        silent("Ctrl+F8", F(8), CTRL, {ext(0x65)}),
        silent("Ctrl+F9", F(9), CTRL, {ext(0x66)}),
        silent("Ctrl+F10", F(10), CTRL, {ext(0x67)}, H),
        silent("Ctrl+F11", F(11), CTRL, {ext(0x89)}),
        silent("Ctrl+F12", F(12), CTRL, {ext(0x8A)}),
        silent("Alt+F1", F(1), ALT, {ext(0x68)}),
        silent("Alt+F2", F(2), ALT, {ext(0x69)}),
        silent("Alt+F3", F(3), ALT, {ext(0x6A)}),
        silent("Alt+F4", F(4), ALT, {KEY_WINDOW_CLOSE}, H),
        silent("Alt+F5", F(5), ALT, {ext(0x6C)}),
        silent("Alt+F6", F(6), ALT, {ext(0x6D)}),
        silent("Alt+F7", F(7), ALT, {ext(0x6E)}),
        silent("Alt+F8", F(8), ALT, {ext(0x6F)}),
        silent("Alt+F9", F(9), ALT, {ext(0x70)}),
        silent("Alt+F10", F(10), ALT, {ext(0x71)}, H),
        silent("Alt+F11", F(11), ALT, {ext(0x8B)}),
        silent("Alt+F12", F(12), ALT, {ext(0x8C)}),
        silent("right Alt+F1", F(1), RALT, {ext(0x68)}),
        silent("right Ctrl+F1", F(1), RCTRL, {ext(0x5E)}),
        silent("Ctrl+Alt+F1 (Alt chooses the column)", F(1), CTRL | ALT, {ext(0x68)}),
        silent("Ctrl+Shift+F1 (Ctrl before Shift)", F(1), CTRL | SHIFT, {ext(0x5E)}),
        // The dedicated navigation keys (E0), with each modifier.
        silent("Home", NAV(0x47), NONE, {ext(0x47)}),
        silent("Up", NAV(0x48), NONE, {ext(0x48)}),
        silent("Page Up", NAV(0x49), NONE, {ext(0x49)}),
        silent("Left", NAV(0x4B), NONE, {ext(0x4B)}),
        silent("Right", NAV(0x4D), NONE, {ext(0x4D)}),
        silent("End", NAV(0x4F), NONE, {ext(0x4F)}),
        silent("Down", NAV(0x50), NONE, {ext(0x50)}),
        silent("Page Down", NAV(0x51), NONE, {ext(0x51)}),
        silent("Insert", NAV(0x52), NONE, {ext(0x52)}),
        silent("Delete", NAV(0x53), NONE, {ext(0x53)}),
        silent("Shift+Home", NAV(0x47), SHIFT, {ext(0x47)}),
        silent("Shift+Up", NAV(0x48), SHIFT, {ext(0x48)}),
        silent("Shift+Page Up", NAV(0x49), SHIFT, {ext(0x49)}),
        silent("Shift+Left", NAV(0x4B), SHIFT, {ext(0x4B)}),
        silent("Shift+Right", NAV(0x4D), SHIFT, {ext(0x4D)}),
        silent("Shift+End", NAV(0x4F), SHIFT, {ext(0x4F)}),
        silent("Shift+Down", NAV(0x50), SHIFT, {ext(0x50)}),
        silent("Shift+Page Down", NAV(0x51), SHIFT, {ext(0x51)}),
        silent("Shift+Insert", NAV(0x52), SHIFT, {ext(0x52)}),
        silent("Shift+Delete", NAV(0x53), SHIFT, {ext(0x53)}),
        silent("Ctrl+Home", NAV(0x47), CTRL, {ext(0x77)}),
        silent("Ctrl+Up", NAV(0x48), CTRL, {ext(0x8D)}),
        silent("Ctrl+Page Up", NAV(0x49), CTRL, {ext(0x84)}),
        silent("Ctrl+Left", NAV(0x4B), CTRL, {ext(0x73)}),
        silent("Ctrl+Right", NAV(0x4D), CTRL, {ext(0x74)}),
        silent("Ctrl+End", NAV(0x4F), CTRL, {ext(0x75)}),
        silent("Ctrl+Down", NAV(0x50), CTRL, {ext(0x91)}),
        silent("Ctrl+Page Down", NAV(0x51), CTRL, {ext(0x76)}),
        silent("Ctrl+Insert", NAV(0x52), CTRL, {ext(0x92)}),
        silent("Ctrl+Delete", NAV(0x53), CTRL, {ext(0x93)}),
        silent("Alt+Home", NAV(0x47), ALT, {ext(0x97)}),
        silent("Alt+Up", NAV(0x48), ALT, {ext(0x98)}),
        silent("Alt+Page Up", NAV(0x49), ALT, {ext(0x99)}),
        silent("Alt+Left", NAV(0x4B), ALT, {ext(0x9B)}),
        silent("Alt+Right", NAV(0x4D), ALT, {ext(0x9D)}),
        silent("Alt+End", NAV(0x4F), ALT, {ext(0x9F)}),
        silent("Alt+Down", NAV(0x50), ALT, {ext(0xA0)}),
        silent("Alt+Page Down", NAV(0x51), ALT, {ext(0xA1)}),
        silent("Alt+Insert", NAV(0x52), ALT, {ext(0xA2)}),
        silent("Alt+Delete", NAV(0x53), ALT, {ext(0xA3)}),
        // The keypad with Num Lock off: the table's plain and ctrl entries, nothing for Shift and
        // Alt except Alt+keypad 5.
        silent("keypad 7 Num Lock off", KP(0x47), NONE, {ext(0x47)}),
        silent("keypad 8 Num Lock off", KP(0x48), NONE, {ext(0x48)}),
        silent("keypad 9 Num Lock off", KP(0x49), NONE, {ext(0x49)}),
        silent("keypad 4 Num Lock off", KP(0x4B), NONE, {ext(0x4B)}),
        silent("keypad 5 Num Lock off", KP(0x4C), NONE, {ext(0x4C)}),
        silent("keypad 6 Num Lock off", KP(0x4D), NONE, {ext(0x4D)}),
        silent("keypad 1 Num Lock off", KP(0x4F), NONE, {ext(0x4F)}),
        silent("keypad 2 Num Lock off", KP(0x50), NONE, {ext(0x50)}),
        silent("keypad 3 Num Lock off", KP(0x51), NONE, {ext(0x51)}),
        silent("keypad 0 Num Lock off", KP(0x52), NONE, {ext(0x52)}),
        silent("keypad period Num Lock off", KP(0x53), NONE, {ext(0x53)}),
        silent("Ctrl+keypad 7 Num Lock off", KP(0x47), CTRL, {ext(0x77)}),
        silent("Ctrl+keypad 8 Num Lock off", KP(0x48), CTRL, {ext(0x8D)}),
        silent("Ctrl+keypad 9 Num Lock off", KP(0x49), CTRL, {ext(0x84)}),
        silent("Ctrl+keypad 4 Num Lock off", KP(0x4B), CTRL, {ext(0x73)}),
        silent("Ctrl+keypad 5 Num Lock off", KP(0x4C), CTRL, {ext(0x8F)}),
        silent("Ctrl+keypad 6 Num Lock off", KP(0x4D), CTRL, {ext(0x74)}),
        silent("Ctrl+keypad 1 Num Lock off", KP(0x4F), CTRL, {ext(0x75)}),
        silent("Ctrl+keypad 2 Num Lock off", KP(0x50), CTRL, {ext(0x91)}),
        silent("Ctrl+keypad 3 Num Lock off", KP(0x51), CTRL, {ext(0x76)}),
        silent("Ctrl+keypad 0 Num Lock off", KP(0x52), CTRL, {ext(0x92)}),
        silent("Ctrl+keypad period Num Lock off", KP(0x53), CTRL, {ext(0x93)}),
        silent("Shift+keypad 8 Num Lock off", KP(0x48), SHIFT, {}),
        silent("Alt+keypad 8 Num Lock off", KP(0x48), ALT, {}),
        silent("Alt+keypad 5 Num Lock off", KP(0x4C), ALT, {ext(0x4C)}),
        // The keypad with Num Lock on: the character only.
        typed("keypad 8 Num Lock on", KP_NUM(0x48, '8'), NONE, '8', {56}),
        typed("keypad 5 Num Lock on", KP_NUM(0x4C, '5'), NONE, '5', {53}),
        typed("keypad 0 Num Lock on", KP_NUM(0x52, '0'), NONE, '0', {48}),
        typed("keypad period Num Lock on", KP_NUM(0x53, '.'), NONE, '.', {46}),
        // Alt with letters (system key-downs; the system character is not queued).
        typed("Alt+A", K_A, ALT, 'a', {ext(0x1E)}),
        typed("Alt+Shift+A", K_A, ALT | SHIFT, 'A', {ext(0x1E)}),
        typed("Alt+Q", K_Q, ALT, 'q', {ext(0x10)}),
        typed("Alt+P", K_P, ALT, 'p', {ext(0x19)}),
        typed("Alt+L", K_L, ALT, 'l', {ext(0x26)}),
        typed("Alt+Z", K_Z, ALT, 'z', {ext(0x2C)}),
        typed("Alt+M", K_M, ALT, 'm', {ext(0x32)}),
        typed("right Alt+A (no AltGr)", K_A, RALT, 'a', {ext(0x1E)}),
        // Alt with digits; Alt+7 and Alt+8 differ from Alt+minus and Alt+equals.
        typed("Alt+1", K_1, ALT, '1', {ext(0x78)}),
        typed("Alt+2", K_2, ALT, '2', {ext(0x79)}),
        typed("Alt+3", K_3, ALT, '3', {ext(0x7A)}),
        typed("Alt+4", K_4, ALT, '4', {ext(0x7B)}),
        typed("Alt+5", K_5, ALT, '5', {ext(0x7C)}),
        typed("Alt+6", K_6, ALT, '6', {ext(0x7D)}),
        typed("Alt+7", K_7, ALT, '7', {ext(0x7E)}),
        typed("Alt+8", K_8, ALT, '8', {ext(0x7F)}),
        typed("Alt+9", K_9, ALT, '9', {ext(0x80)}),
        typed("Alt+0", K_0, ALT, '0', {ext(0x81)}),
        // Alt with punctuation.
        typed("Alt+minus", K_MINUS, ALT, '-', {ext(0x82)}),
        typed("Alt+equals", K_EQUALS, ALT, '=', {ext(0x83)}),
        typed("Alt+[", K_LBRACKET, ALT, '[', {ext(0x1A)}),
        typed("Alt+]", K_RBRACKET, ALT, ']', {ext(0x1B)}),
        typed("Alt+;", K_SEMICOLON, ALT, ';', {ext(0x27)}),
        typed("Alt+'", K_APOSTROPHE, ALT, '\'', {ext(0x28)}),
        typed("Alt+`", K_GRAVE, ALT, '`', {ext(0x29)}),
        typed("Alt+,", K_COMMA, ALT, ',', {ext(0x33)}),
        typed("Alt+.", K_PERIOD, ALT, '.', {ext(0x34)}),
        typed("Alt+/", K_SLASH, ALT, '/', {ext(0x35)}),
        typed("Alt+Shift+/ (produces ?, not the base)", K_SLASH, ALT | SHIFT, '?', {}),
        typed("Alt+Esc", K_ESC, ALT, 27, {ext(0x01)}),
        typed("Alt+Backspace", K_BACKSPACE, ALT, 8, {ext(0xE0)}),
        typed("Alt+backslash", K_BACKSLASH, ALT, '\\', {}),
        typed("Alt+Space", K_SPACE, ALT, ' ', {}),
        // AltGr characters (Ctrl and Alt held: plain key-downs, plain character events).
        typed("AltGr+Q German @", DE_Q, ALTGR, '@', {'@'}),
        typed("AltGr+7 German {", DE_7, ALTGR, '{', {'{'}),
        typed("AltGr+sz German backslash", DE_SZ, ALTGR, '\\', {'\\'}),
        typed("AltGr+E German euro (not in 437)", DE_E, ALTGR, 0x80, {'?'}),
        silent("AltGr key itself", K_RIGHT_ALT, ALTGR, {}, H),
        // A dead key queues nothing; the composed character comes as one character event.
        silent("dead circumflex", DE_CIRCUMFLEX, NONE, {}),
        typed("e after dead circumflex", DE_E, NONE, 0xEA, {136}),
        // Windows-1252 é from a Swiss French key.
        typed("Swiss French e-acute", CH_E_ACUTE, NONE, 0xE9, {130}),
        // Auto-repeat counts.
        typed("a repeated 3", K_A, NONE, 'a', {'a', 'a', 'a'}, 3),
        silent("Up repeated 3", NAV(0x48), NONE, {ext(0x48), ext(0x48), ext(0x48)}, D, 3),
        silent("F1 repeat 0", F(1), NONE, {}, D, 0),
        typed("Alt+A repeated 2", K_A, ALT, 'a', {ext(0x1E), ext(0x1E)}, 2),
        // Alt+Enter: a switch request, nothing queued.
        press("Alt+Enter", K_ENTER, ALT, 13, 13, {}, SW),
        press("Alt+keypad Enter", K_KP_ENTER, ALT, 13, 13, {}, SW),
        press("Alt+Enter inactive", K_ENTER, ALT, 13, 13, {}, D, 1, false),
        // Modifier and lock keys alone, and E0 keys without an entry.
        silent("left Shift", K_LSHIFT, SHIFT, {}),
        silent("right Shift", K_RSHIFT, SHIFT, {}),
        silent("left Ctrl", K_CTRL, CTRL, {}),
        silent("right Ctrl", K_RIGHT_CTRL, RCTRL, {}),
        silent("left Alt", K_ALT, ALT, {}, H),
        silent("right Alt (no AltGr)", K_RIGHT_ALT, RALT, {}, H),
        silent("Caps Lock", K_CAPS, NONE, {}),
        silent("Num Lock", K_NUMLOCK, NONE, {}),
        silent("Scroll Lock", K_SCROLL, NONE, {}),
        silent("Windows key", K_LWIN, NONE, {}),
        silent("menu key", K_MENU, NONE, {}),
        // System key-downs while inactive: nothing queued, default processing.
        press("Alt+A inactive", K_A, ALT, 'a', 'a', {}, D, 1, false),
        silent("F10 inactive", F(10), NONE, {}, D, 1, false),
        silent("Alt+F4 inactive", F(4), ALT, {}, D, 1, false),
        silent("left Alt inactive", K_ALT, ALT, {}, D, 1, false),
        silent("F1 inactive (plain key-down)", F(1), NONE, {ext(0x3B)}, D, 1, false),
        // Close requests: one code each, fully handled.
        close_request("close button"),
        close_request("system menu Close"),
        // The NUL character (Ctrl+@) is queued as 0; the key-down yields nothing.
        press("Ctrl+Shift+2 (Ctrl+@)", K_2, CTRL | SHIFT, 0, 0, {0}),
        character("NUL character", 0, {0}),
        character("1252 e-acute", 0xE9, {130}),
        character("1252 euro", 0x80, {'?'}),
        character("1252 undefined 0x81", 0x81, {'?'}),
        character("character above 255", 0x20AC, {}),
        character("character repeated 2", 'x', {'x', 'x'}, 2),
        unicode("Unicode e-acute", U'\u00E9', {130}),
        unicode("Unicode light shade", U'\u2591', {176}),
        unicode("Unicode euro", U'\u20AC', {'?'}),
    };
}

// Empties the queue without taking through the entry points (no screen is open).
void reset_queue() { key_queue = KeyQueue{}; }

// Every pending code in order, a queued 0 included.
std::vector<KeyCode> drain() {
    std::vector<KeyCode> codes;
    while (key_queue.read_index != key_queue.write_index) codes.push_back(key_take());
    return codes;
}

// Feeds one event as the Windows window layer would: a key-down (system when the key is F10 or
// Alt is held without Ctrl), then its character event unless that is a system character.
Handling deliver(const Event& e) {
    switch (e.what) {
    case What::close:
        return on_close_request() ? Handling::handled : Handling::default_processing;
    case What::character:
        EXPECT_FALSE(on_cp1252_character(static_cast<uint32_t>(e.chr), e.repeat)) << e.name;
        return Handling::default_processing;
    case What::unicode_character:
        EXPECT_FALSE(on_unicode_character(static_cast<char32_t>(e.chr), e.repeat)) << e.name;
        return Handling::default_processing;
    case What::press:
        break;
    }
    const KeyModifiers mods = e.modifiers | e.key.e0;
    const KeyDownEvent down{.key = 0, .kind = e.key.kind, .scan = e.key.scan, .repeat = e.repeat,
                            .modifiers = mods, .produced = e.produced, .base = e.key.base};
    const bool alt_without_ctrl = (mods & MOD_ALT) && !(mods & MOD_CTRL);
    Handling handling = Handling::default_processing;
    if (e.key.kind == KeyKind::f10 || alt_without_ctrl) {
        switch (on_system_key_down(down, e.active)) {
        case SystemKeyResult::default_processing: handling = Handling::default_processing; break;
        case SystemKeyResult::handled: handling = Handling::handled; break;
        case SystemKeyResult::switch_request: handling = Handling::switch_request; break;
        }
    } else {
        handling = on_key_down(down) ? Handling::handled : Handling::default_processing;
    }
    if (e.chr != NO_CHAR && !alt_without_ctrl) {
        EXPECT_FALSE(on_cp1252_character(static_cast<uint32_t>(e.chr), e.repeat)) << e.name;
    }
    return handling;
}

const char* handling_name(Handling h) {
    switch (h) {
    case Handling::default_processing: return "default processing";
    case Handling::handled: return "handled";
    case Handling::switch_request: return "switch request";
    }
    return "?";
}

}  // namespace

TEST(KeyTranslate, EventTable) {
    for (const Event& e : event_table()) {
        reset_queue();
        const Handling handling = deliver(e);
        EXPECT_EQ(drain(), e.queued) << e.name;
        EXPECT_STREQ(handling_name(handling), handling_name(e.handling)) << e.name;
    }
    reset_queue();
}

TEST(KeyTranslate, TranslateKeyDownResults) {
    // Characters and -1, which key-downs do not queue.
    EXPECT_EQ(translate_key_down('a', 0x1E, 'A', 0), 'a');
    EXPECT_EQ(translate_key_down(1, 0x1E, 'A', MOD_LEFT_CTRL), 1);
    EXPECT_EQ(translate_key_down(0, 0x03, '2', MOD_LEFT_CTRL), -1);
    EXPECT_EQ(translate_key_down(0, 0x1D, 0, MOD_LEFT_CTRL), -1);
    // Scan codes above 88: the produced character or nothing.
    EXPECT_EQ(translate_key_down(0, 0x59, 0, 0), -1);
    EXPECT_EQ(translate_key_down('x', 0x70, 'X', MOD_LEFT_ALT), 'x');
    EXPECT_EQ(translate_key_down(0, 0xFF, 0, MOD_SHIFT), -1);
    // Enhanced entries of 255 or less are returned as they are.
    EXPECT_EQ(translate_key_down(0, 0x1C, 0, MOD_EXTENDED), 13);
    EXPECT_EQ(translate_key_down(0, 0x1C, 0, MOD_EXTENDED | MOD_LEFT_CTRL), 10);
    EXPECT_EQ(translate_key_down(0, 0x35, 0, MOD_EXTENDED | MOD_SHIFT), '?');
    EXPECT_EQ(translate_key_down(0, 0x1C, 0, MOD_EXTENDED | MOD_LEFT_ALT), ext(0xA6));
    EXPECT_EQ(translate_key_down(0, 0x35, 0, MOD_EXTENDED | MOD_RIGHT_ALT), ext(0xA4));
    // Enhanced keys not in the table produce nothing; bits outside the groups are ignored.
    EXPECT_EQ(translate_key_down(0, 0x5B, 0, MOD_EXTENDED), -1);
    EXPECT_EQ(translate_key_down(0, 0x48, 0, MOD_EXTENDED | 0x0080), ext(0x48));
    // The swapped base character matches too; a case-exchanged non-letter does not exist.
    EXPECT_EQ(translate_key_down('a', 0x1E, 'A', MOD_LEFT_ALT), ext(0x1E));
    EXPECT_EQ(translate_key_down('A', 0x1E, 'A', MOD_LEFT_ALT), ext(0x1E));
    EXPECT_EQ(translate_key_down('b', 0x1E, 'A', MOD_LEFT_ALT), 'b');
}

// The named modified keys are what the translation gives for those keys: the letter and digit keys
// found by their place on a US keyboard, the cursor keys both grey and on the keypad.
TEST(KeyTranslate, NamedModifiedKeysAreTheTranslatedCodes) {
    const struct {
        const char* keys;
        uint8_t first_scan;
    } rows[] = {{"1234567890", 0x02}, {"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};
    for (const auto& row : rows) {
        for (int i = 0; row.keys[i] != 0; ++i) {
            const char c = row.keys[i];
            const auto scan = static_cast<uint8_t>(row.first_scan + i);
            const auto lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            SCOPED_TRACE(std::string("Alt+") + c);
            EXPECT_EQ(translate_key_down(static_cast<uint8_t>(lower), scan, static_cast<uint8_t>(c), MOD_LEFT_ALT),
                      PSCREEN_KEY_ALT(c));
            EXPECT_EQ(PSCREEN_KEY_ALT(lower), PSCREEN_KEY_ALT(c));
        }
    }
    for (const char other : {'!', '-', ' ', '\0', '@', '['}) EXPECT_EQ(PSCREEN_KEY_ALT(other), 0) << other;

    const struct {
        uint8_t scan;
        int32_t code;
    } ctrl_keys[] = {{0x4B, PSCREEN_KEY_CTRL_LEFT},      {0x4D, PSCREEN_KEY_CTRL_RIGHT},  {0x48, PSCREEN_KEY_CTRL_UP},
                     {0x50, PSCREEN_KEY_CTRL_DOWN},      {0x47, PSCREEN_KEY_CTRL_HOME},   {0x4F, PSCREEN_KEY_CTRL_END},
                     {0x49, PSCREEN_KEY_CTRL_PAGE_UP}, {0x51, PSCREEN_KEY_CTRL_PAGE_DOWN}};
    for (const auto& k : ctrl_keys) {
        EXPECT_EQ(translate_key_down(0, k.scan, 0, MOD_LEFT_CTRL | MOD_EXTENDED), k.code) << "grey " << int{k.scan};
        EXPECT_EQ(translate_key_down(0, k.scan, 0, MOD_RIGHT_CTRL), k.code) << "keypad " << int{k.scan};
    }
}

// A program's key switch takes the Alt codes as case labels.
TEST(KeyTranslate, AltCodesAreCaseLabels) {
    const auto name = [](int32_t key) {
        switch (key) {
        case PSCREEN_KEY_ALT('X'): return "exit";
        case PSCREEN_KEY_ALT('f'): return "file";
        case PSCREEN_KEY_ALT('1'): return "first";
        default: return "other";
        }
    };
    EXPECT_STREQ(name(PSCREEN_KEY_EXTENDED(0x2D)), "exit");
    EXPECT_STREQ(name(PSCREEN_KEY_EXTENDED(0x21)), "file");
    EXPECT_STREQ(name(PSCREEN_KEY_EXTENDED(0x78)), "first");
    EXPECT_STREQ(name('x'), "other");
}

TEST(KeyTranslate, RulesCalledDirectly) {
    reset_queue();
    // on_character takes converted bytes; a code above 255 (passed through) queues nothing.
    EXPECT_FALSE(on_character(0x100, 3));
    EXPECT_FALSE(on_character(0xFFFFFFFF, 1));
    EXPECT_FALSE(on_character(130, 0));
    EXPECT_EQ(drain(), std::vector<KeyCode>{});
    EXPECT_FALSE(on_character(255, 1));
    EXPECT_EQ(drain(), std::vector<KeyCode>{255});
    // Enter on the system path without Alt is no switch request (Windows never sends it).
    const KeyDownEvent enter{.key = 0, .kind = KeyKind::enter, .scan = 0x1C, .repeat = 1, .modifiers = 0,
                             .produced = 13, .base = 13};
    EXPECT_EQ(on_system_key_down(enter, true), SystemKeyResult::default_processing);
    EXPECT_EQ(drain(), std::vector<KeyCode>{});
    // Right Alt alone counts as Alt for the switch request.
    const KeyDownEvent alt_enter{.key = 0, .kind = KeyKind::enter, .scan = 0x1C, .repeat = 1,
                                 .modifiers = MOD_RIGHT_ALT, .produced = 13, .base = 13};
    EXPECT_EQ(on_system_key_down(alt_enter, true), SystemKeyResult::switch_request);
    EXPECT_EQ(drain(), std::vector<KeyCode>{});
}

TEST(KeyTranslate, SwappedBase) {
    EXPECT_EQ(swapped_base('A'), 'a');
    EXPECT_EQ(swapped_base('z'), 'Z');
    EXPECT_EQ(swapped_base('1'), '1');
    EXPECT_EQ(swapped_base('@'), '@');
    EXPECT_EQ(swapped_base('['), '[');
    EXPECT_EQ(swapped_base(0xE9), 0xE9);  // only ASCII letters
    EXPECT_EQ(swapped_base(0), 0);
}

TEST(KeyTranslate, ScanTableShape) {
    for (int scan = 0; scan < SCAN_KEY_ROWS; ++scan)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(SCAN_KEY_TABLE[scan][col] & 0xFF, 0) << scan << ' ' << col;
    // Rows without any entry above 255.
    for (int scan : {0x00, 0x1D, 0x2A, 0x2B, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x45, 0x46, 0x4A, 0x4E,
                     0x54, 0x55, 0x56})
        for (int col = 0; col < 4; ++col) EXPECT_EQ(SCAN_KEY_TABLE[scan][col], 0) << scan;
    // Letter and punctuation rows: only alt, the scan code times 256.
    for (int scan = 0x01; scan <= 0x35; ++scan) {
        const bool alt_only = scan == 0x01 || (scan >= 0x10 && scan <= 0x1C) ||
                              (scan >= 0x1E && scan <= 0x29) || (scan >= 0x2C && scan <= 0x35);
        if (!alt_only) continue;
        EXPECT_EQ(SCAN_KEY_TABLE[scan][0], 0) << scan;
        EXPECT_EQ(SCAN_KEY_TABLE[scan][1], 0) << scan;
        EXPECT_EQ(SCAN_KEY_TABLE[scan][2], 0) << scan;
        EXPECT_EQ(SCAN_KEY_TABLE[scan][3], scan * 256) << scan;
    }
    // Alt with the digit keys 1..0: 0x78..0x81 in order, Alt+7 and Alt+8 mended.
    for (int scan = 0x02; scan <= 0x0B; ++scan)
        EXPECT_EQ(SCAN_KEY_TABLE[scan][3], (0x78 + scan - 0x02) * 256) << scan;
    EXPECT_EQ(SCAN_KEY_TABLE[0x08][3], 0x7E00);
    EXPECT_EQ(SCAN_KEY_TABLE[0x09][3], 0x7F00);
    EXPECT_EQ(SCAN_KEY_TABLE[0x03][2], 0x0300);
    // F1..F10 follow the PC's arithmetic: plain 0x3B.., Shift 0x54.., Ctrl 0x5E.., Alt 0x68...
    for (int n = 1; n <= 10; ++n) {
        const int scan = 0x3A + n;
        EXPECT_EQ(SCAN_KEY_TABLE[scan][0], (0x3A + n) * 256) << n;
        EXPECT_EQ(SCAN_KEY_TABLE[scan][1], (0x53 + n) * 256) << n;
        EXPECT_EQ(SCAN_KEY_TABLE[scan][2], (0x5D + n) * 256) << n;
        EXPECT_EQ(SCAN_KEY_TABLE[scan][3], (0x67 + n) * 256) << n;
    }
    // Alt+F4 and the close request share one code.
    EXPECT_EQ(static_cast<KeyCode>(SCAN_KEY_TABLE[0x3E][3] | 0xFF), KEY_WINDOW_CLOSE);
    // No two keys share an Alt code (Alt+7 and Alt+8 must not take Alt+minus's and Alt+equals's).
    for (int a = 0; a < SCAN_KEY_ROWS; ++a)
        for (int b = a + 1; b < SCAN_KEY_ROWS; ++b)
            if (SCAN_KEY_TABLE[a][3] != 0) {
                EXPECT_NE(SCAN_KEY_TABLE[a][3], SCAN_KEY_TABLE[b][3]) << a << ' ' << b;
            }
}

TEST(KeyTranslate, EnhancedTableShape) {
    const int scans[ENHANCED_KEY_ROWS] = {0x1C, 0x35, 0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53};
    for (int i = 0; i < ENHANCED_KEY_ROWS; ++i) {
        EXPECT_EQ(ENHANCED_KEY_TABLE[i][0], scans[i]);
        if (i >= 2) {  // the navigation keys: plain and shift as the keypad's plain entry
            EXPECT_EQ(ENHANCED_KEY_TABLE[i][1], SCAN_KEY_TABLE[scans[i]][0]);
            EXPECT_EQ(ENHANCED_KEY_TABLE[i][2], SCAN_KEY_TABLE[scans[i]][0]);
            EXPECT_EQ(ENHANCED_KEY_TABLE[i][3], SCAN_KEY_TABLE[scans[i]][2]);
        }
    }
}

TEST(KeyTranslate, PollStringsWithHeadlessScreen) {
    reset_queue();
    ASSERT_EQ(screen_open(18, 8, 2, SCREEN_NO_WINDOW, 0), 0);
    const KeyDownEvent f1{.key = 0, .kind = KeyKind::other, .scan = 0x3B, .repeat = 1, .modifiers = 0,
                          .produced = 0, .base = 0};
    EXPECT_FALSE(on_key_down(f1));
    EXPECT_FALSE(on_cp1252_character(0, 1));  // NUL
    EXPECT_FALSE(on_cp1252_character(0xE9, 1));
    EXPECT_TRUE(on_close_request());
    EXPECT_EQ(key_poll_text(), std::string("\xFF\x3B"));
    EXPECT_EQ(key_poll_text(), std::string());  // the queued NUL polls as no key
    EXPECT_EQ(key_poll_text(), std::string("\x82"));
    EXPECT_EQ(key_poll_text(), std::string("\xFF\x6B"));
    EXPECT_EQ(key_poll_text(), std::string());
    screen_close();
    reset_queue();
}

TEST(Cp437, UnicodeAsciiAndControls) {
    for (char32_t c = 0; c < 0x80; ++c) EXPECT_EQ(unicode_to_cp437(c), c);
}

TEST(Cp437, UnicodeHighHalf) {
    EXPECT_EQ(unicode_to_cp437(U'\u00C7'), 0x80);  // Ç
    EXPECT_EQ(unicode_to_cp437(U'\u00E9'), 0x82);  // é
    EXPECT_EQ(unicode_to_cp437(U'\u0192'), 0x9F);  // ƒ
    EXPECT_EQ(unicode_to_cp437(U'\u2591'), 0xB0);  // light shade
    EXPECT_EQ(unicode_to_cp437(U'\u256C'), 0xCE);  // double cross
    EXPECT_EQ(unicode_to_cp437(U'\u03B1'), 0xE0);  // α
    EXPECT_EQ(unicode_to_cp437(U'\u00DF'), 0xE1);  // ß
    EXPECT_EQ(unicode_to_cp437(U'\u00B5'), 0xE6);  // µ
    EXPECT_EQ(unicode_to_cp437(U'\u25A0'), 0xFE);  // black square
    EXPECT_EQ(unicode_to_cp437(U'\u00A0'), 0xFF);  // no-break space
}

TEST(Cp437, UnicodeMissingIsQuestionMark) {
    EXPECT_EQ(unicode_to_cp437(U'\u20AC'), '?');  // €
    EXPECT_EQ(unicode_to_cp437(U'\u00C0'), '?');  // À: no look-alike substitution
    EXPECT_EQ(unicode_to_cp437(U'\u0080'), '?');
    EXPECT_EQ(unicode_to_cp437(U'\u03B2'), '?');  // β (437 has ß at 0xE1, not β)
    EXPECT_EQ(unicode_to_cp437(U'\uFFFF'), '?');
    EXPECT_EQ(unicode_to_cp437(U'\U0001F600'), '?');
    EXPECT_EQ(unicode_to_cp437(static_cast<char32_t>(0x110000)), '?');
    EXPECT_EQ(unicode_to_cp437(static_cast<char32_t>(0xFFFFFFFF)), '?');
}

TEST(Cp437, HighHalfIsABijection) {
    // Exactly 128 characters of the Basic Multilingual Plane outside ASCII map into 128..255, one
    // to each byte.
    int hits[256] = {};
    int count = 0;
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        const uint8_t b = unicode_to_cp437(c);
        if (b == '?') continue;
        ASSERT_GE(b, 0x80) << static_cast<uint32_t>(c);
        ++hits[b];
        ++count;
    }
    EXPECT_EQ(count, 128);
    for (int b = 0x80; b < 0x100; ++b) EXPECT_EQ(hits[b], 1) << b;
}

TEST(Cp437, FromWindows1252) {
    for (int c = 0; c < 0x80; ++c) EXPECT_EQ(cp1252_to_cp437(static_cast<uint8_t>(c)), c);
    EXPECT_EQ(cp1252_to_cp437(0xE9), 130);  // é
    EXPECT_EQ(cp1252_to_cp437(0xC9), 0x90);  // É
    EXPECT_EQ(cp1252_to_cp437(0xFC), 0x81);  // ü
    EXPECT_EQ(cp1252_to_cp437(0xDF), 0xE1);  // ß
    EXPECT_EQ(cp1252_to_cp437(0xB5), 0xE6);  // µ
    EXPECT_EQ(cp1252_to_cp437(0xA0), 0xFF);  // no-break space
    EXPECT_EQ(cp1252_to_cp437(0xFF), 0x98);  // ÿ
    EXPECT_EQ(cp1252_to_cp437(0xA3), 0x9C);  // £
    EXPECT_EQ(cp1252_to_cp437(0x83), 0x9F);  // ƒ, from the 0x80..0x9F block
    EXPECT_EQ(cp1252_to_cp437(0x80), '?');   // €
    EXPECT_EQ(cp1252_to_cp437(0x8A), '?');   // Š
    EXPECT_EQ(cp1252_to_cp437(0xC0), '?');   // À
    for (int c : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(cp1252_to_cp437(static_cast<uint8_t>(c)), '?') << c;
}
