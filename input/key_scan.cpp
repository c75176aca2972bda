// Scan codes from key codes; see key_scan.h.
#include "input/key_scan.h"

#include <cstring>

#include "input/key_translate.h"

namespace pscreen {

namespace {

// The US layout's characters from scan code 0x02 on, unshifted and shifted; a space is no key.
constexpr char PLAIN[] = "1234567890-=  qwertyuiop[]  asdfghjkl;'` \\zxcvbnm,./";
constexpr char SHIFTED[] = "!@#$%^&*()_+  QWERTYUIOP{}  ASDFGHJKL:\"~ |ZXCVBNM<>?";

int32_t scan_of_character(int c) {
    switch (c) {
        case 8:
        case 127: return 0x0E;  // Backspace, and the DEL terminals send for it
        case 9: return 0x0F;
        case 10:
        case 13: return 0x1C;
        case 27: return 0x01;
        case ' ': return 0x39;
        default: break;
    }
    if (c >= 1 && c <= 26) return scan_of_character('a' + c - 1);  // Ctrl with a letter
    for (const char* row : {PLAIN, SHIFTED})
        if (const char* at = std::strchr(row, c); at && c != ' ' && c != 0)
            return 0x02 + static_cast<int32_t>(at - row);
    return 0;
}

int32_t scan_of_extended(KeyCode code) {
    const auto entry = static_cast<uint16_t>(code & 0xFF00);
    for (const auto& row : ENHANCED_KEY_TABLE)
        for (int col = 1; col < 5; ++col)
            if (row[col] > 255 && row[col] == entry) return 0x100 + row[0];
    for (int scan = 0; scan < SCAN_KEY_ROWS; ++scan)
        for (int col = 0; col < 4; ++col)
            if (SCAN_KEY_TABLE[scan][col] == entry) return scan;
    return 0;
}

}  // namespace

int32_t scan_of_key_code(KeyCode code) {
    if (code > 0 && code <= 255) return scan_of_character(code);
    if ((code & 0xFF) == 0xFF && code > 255 && code <= 0xFFFF) return scan_of_extended(code);
    return 0;
}

}  // namespace pscreen
