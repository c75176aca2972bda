// Browser key events (KeyboardEvent.code and .key) as the key codes the desktop window queues for
// the same keys: the codes a US keyboard gives under X11 for each case.
#include <gtest/gtest.h>

#include <vector>

#include "input/key_queue.h"
#include "input/web_keys.h"
#include "screen/key_ring.h"

using namespace pscreen;

namespace {

// Empties the global key queue through key_take until the read index meets the write index, and
// returns the codes in the order taken. The queue is left empty, so a second call returns nothing
// until more keys are delivered.
std::vector<KeyCode> drain() {
    std::vector<KeyCode> codes;
    while (key_queue.read_index != key_queue.write_index) codes.push_back(key_take());
    return codes;
}

// A key without a character: the scan code in the high byte over a low byte of 0xFF, so ext(0x3B)
// is 0x3BFF.
constexpr KeyCode ext(int s) { return s << 8 | 0xFF; }

// One key event and the codes it must queue, in order. An empty list means the event queues
// nothing, as for a dead key or a modifier pressed alone. The code alone does not settle the
// result: Numpad8 gives ext(0x48) when key is "ArrowUp" but '8' when key is "8".
struct Case {
    const char* code;
    const char* key;
    KeyModifiers modifiers;
    std::vector<KeyCode> queued;
};

TEST(WebKeys, KeysQueueTheDesktopCodes) {
    const Case cases[] = {
        {"KeyA", "a", 0, {'a'}},
        {"KeyA", "A", MOD_SHIFT, {'A'}},
        {"KeyA", "a", MOD_LEFT_CTRL, {1}},
        {"Escape", "Escape", 0, {27}},
        {"Enter", "Enter", 0, {13}},
        {"NumpadEnter", "Enter", 0, {13}},
        {"Backspace", "Backspace", 0, {8}},
        {"Tab", "Tab", MOD_SHIFT, {ext(0x0F), 9}},
        {"Space", " ", 0, {' '}},
        {"F1", "F1", 0, {ext(0x3B)}},
        {"F1", "F1", MOD_SHIFT, {ext(0x54)}},
        {"F12", "F12", 0, {ext(0x86)}},
        {"ArrowUp", "ArrowUp", 0, {ext(0x48)}},
        {"ArrowUp", "ArrowUp", MOD_LEFT_CTRL, {ext(0x8D)}},
        {"ArrowUp", "ArrowUp", MOD_LEFT_ALT, {ext(0x98)}},
        {"ArrowLeft", "ArrowLeft", 0, {ext(0x4B)}},
        {"ArrowRight", "ArrowRight", 0, {ext(0x4D)}},
        {"ArrowDown", "ArrowDown", 0, {ext(0x50)}},
        {"Delete", "Delete", 0, {ext(0x53)}},
        {"Numpad8", "ArrowUp", 0, {ext(0x48)}},
        {"Numpad8", "8", 0, {'8'}},
        {"Numpad5", "Clear", 0, {ext(0x4C)}},
        {"KeyA", "a", MOD_LEFT_ALT, {ext(0x1E)}},
        {"Digit1", "1", MOD_LEFT_ALT, {ext(0x78)}},
        {"KeyQ", "@", MOD_LEFT_CTRL | MOD_RIGHT_ALT, {'@'}},
        {"Quote", "Dead", 0, {}},
        {"ShiftLeft", "Shift", MOD_SHIFT, {}},
        {"AltLeft", "Alt", MOD_LEFT_ALT, {}},
        {"Semicolon", "\xC3\xA9", 0, {130}},  // é
        {"NoSuchKey", "Unidentified", 0, {}},
    };
    for (const Case& c : cases) {
        // Start empty, so that keys left pending by an earlier test are not counted as this case's
        // codes.
        key_queue = KeyQueue{};
        // A true result is kept for the Alt+Enter switch request, so each case here must return
        // false, even those that queue nothing.
        EXPECT_FALSE(deliver_browser_key(c.code, c.key, c.modifiers, false, true)) << c.code << " " << c.key;
        EXPECT_EQ(drain(), c.queued) << c.code << " " << c.key;
    }
}

TEST(WebKeys, AltEnterIsASwitchRequestOnlyWhileActive) {
    key_queue = KeyQueue{};
    EXPECT_TRUE(deliver_browser_key("Enter", "Enter", MOD_LEFT_ALT, false, true));
    EXPECT_FALSE(deliver_browser_key("Enter", "Enter", MOD_LEFT_ALT, false, false));
    // One drain covers both calls: Alt+Enter queues no code, whether or not it was reported as a
    // request.
    EXPECT_TRUE(drain().empty());
}

TEST(WebKeys, CodesNameTheirScanCodes) {
    EXPECT_EQ(browser_key("KeyA").scan, 0x1E);
    EXPECT_EQ(browser_key("KeyA").base, 'A');
    EXPECT_TRUE(browser_key("ArrowUp").extended);
    // Numpad8 and ArrowUp can both queue ext(0x48); the extended flag tells the two keys apart.
    EXPECT_FALSE(browser_key("Numpad8").extended);
    EXPECT_EQ(browser_key("F10").kind, KeyKind::f10);
    EXPECT_EQ(browser_key("AltRight").kind, KeyKind::alt);
    // A null or empty code is accepted and gives scan code 0.
    EXPECT_EQ(browser_key(nullptr).scan, 0);
    EXPECT_EQ(browser_key("").scan, 0);
    char32_t c[1];
    EXPECT_EQ(browser_key_text("ab", 0, c, 1), 0);  // a name, not one character
    EXPECT_EQ(browser_key_text(nullptr, 0, c, 1), 0);
}

}  // namespace
