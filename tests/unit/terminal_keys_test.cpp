// Terminal byte sequences as key codes: characters in code page 437, the keys a terminal sends as
// escape sequences as the extended codes the window queues for them, and input cut anywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/terminal_keys.h"

using namespace pscreen;

namespace {

// Every key in the bytes, as the terminal reader takes them when no more bytes are coming.
std::vector<KeyCode> decode_all(const std::string& text) {
    std::vector<KeyCode> keys;
    // Read as unsigned, since bytes from 0x80 up would be negative where char is signed.
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    size_t at = 0;
    while (at < text.size()) {
        // The last argument says no more input will follow, so a lone or cut-off Escape has to be
        // decoded now rather than waited for.
        const TerminalKey key = terminal_key_decode(bytes + at, text.size() - at, true);
        // Without this stop a decoder that takes nothing would loop here forever.
        if (key.used == 0) {
            ADD_FAILURE() << "no progress at byte " << at;
            break;
        }
        // Code 0 with bytes used is a sequence that was recognised as unknown and swallowed: it
        // yields no key, but the position still moves past it.
        if (key.code != 0) keys.push_back(key.code);
        at += key.used;
    }
    return keys;
}

struct Case {
    const char* what;
    // A std::string rather than a pointer, so that the bytes can include a zero, as the Ctrl+@
    // case needs.
    std::string bytes;
    std::vector<KeyCode> keys;
};

TEST(TerminalKeys, SequencesAndCharactersGiveTheWindowsCodes) {
    // Extended keys have 0xFF in the low byte and the key's number in the high one, so Up is
    // 0x48FF. A sequence that breaks off is not swallowed: its Escape and the bytes after it come
    // out as separate keys. An overlong UTF-8 form such as E0 80 80 gives a single question mark.
    const Case cases[] = {
        {"letters and digits", "aZ7", {'a', 'Z', '7'}},
        {"Enter as LF and as CR", "\n\r", {13, 13}},
        {"Backspace (DEL), Tab, Ctrl+A", "\x7f\t\x01", {8, 9, 1}},
        {"Ctrl+@ as Ctrl+2", std::string(1, '\0'), {0x03FF}},
        {"UTF-8 e acute, pound, block", "\xc3\xa9\xc2\xa3\xe2\x96\x88", {0x82, 0x9C, 0xDB}},
        {"a character code page 437 lacks", "\xe2\x82\xac", {'?'}},
        {"arrows, CSI and SS3", "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA", {0x48FF, 0x50FF, 0x4DFF, 0x4BFF, 0x48FF}},
        {"Home and End, three ways", "\x1b[H\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {0x47FF, 0x4FFF, 0x47FF, 0x4FFF, 0x47FF, 0x4FFF}},
        {"Insert, Delete, Page Up, Page Down", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0x52FF, 0x53FF, 0x49FF, 0x51FF}},
        {"F1-F4 as SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3BFF, 0x3CFF, 0x3DFF, 0x3EFF}},
        {"F1, F5, F6, F10, F11, F12 as CSI ~", "\x1b[11~\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~",
         {0x3BFF, 0x3FFF, 0x40FF, 0x44FF, 0x85FF, 0x86FF}},
        {"F1-F5 of the Linux console", "\x1b[[A\x1b[[E", {0x3BFF, 0x3FFF}},
        {"modifiers: Ctrl+Up, Alt+Up, Shift+F1, Ctrl+F1, Ctrl+Delete", "\x1b[1;5A\x1b[1;3A\x1b[1;2P\x1b[11;5~\x1b[3;5~",
         {0x8DFF, 0x98FF, 0x54FF, 0x5EFF, 0x93FF}},
        {"Shift+Tab", "\x1b[Z", {0x0FFF}},
        {"Escape alone, and before a character (Alt+x)", "\x1b" "\x1bx", {27, 27, 'x'}},
        {"unknown sequences are swallowed whole", "\x1b[99~\x1b[200~x\x1b[M", {'x'}},
        {"a sequence broken by a control byte", "\x1b[1\x01", {27, '[', '1', 1}},
        {"cut short at the end", "\x1b[1;5", {27, '[', '1', ';', '5'}},
        {"malformed UTF-8", "\xff\x80\xc3x\xe0\x80\x80", {'?', '?', '?', 'x', '?'}},
        {"a huge parameter stays bounded", "\x1b[99999999999999999999~q", {'q'}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_all(c.bytes), c.keys) << c.what;
}

TEST(TerminalKeys, AKeyCutShortWaitsForMoreUnlessNoneIsComing) {
    // Each of these is the beginning of something longer: an escape sequence, or a UTF-8 character
    // of two or three bytes.
    const std::string partial[] = {"\x1b", "\x1b[", "\x1b[1;", "\x1bO", "\x1b[[", "\xc3", "\xe2\x96"};
    for (const std::string& p : partial) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(p.data());
        // Using no bytes and giving no code tells the caller to keep them and try again with more.
        const TerminalKey waiting = terminal_key_decode(bytes, p.size(), false);
        EXPECT_EQ(waiting.used, 0u) << p.size();
        EXPECT_EQ(waiting.code, 0);
        // The same bytes with nothing to follow must make progress, but never beyond their own
        // length.
        const TerminalKey complete = terminal_key_decode(bytes, p.size(), true);
        EXPECT_GT(complete.used, 0u) << p.size();
        EXPECT_LE(complete.used, p.size());
    }
    // A key followed by the start of the next decodes at once.
    const std::string two = "a\x1b";
    // The complete a is taken alone; the Escape behind it stays for the next call and does not
    // hold it back.
    EXPECT_EQ(terminal_key_decode(reinterpret_cast<const uint8_t*>(two.data()), 2, false).used, 1u);
    // A null pointer uses nothing, even with a length of 5 beside it.
    EXPECT_EQ(terminal_key_decode(nullptr, 5, true).used, 0u);
}

}  // namespace
