// Scan codes and characters of Linux keys; see evdev_keys.h.
#include "input/evdev_keys.h"

namespace pscreen {

namespace {

// Pure lookups and conversions that keep no state between calls. One path turns an evdev key code
// into a PC scan code, with the E0 prefix either as a separate flag or folded into the number. The
// other turns an X keysym into a one-byte character or a key kind, and decodes or adjusts the
// UTF-8 text that comes with a key. In the scan and character lookups, 0 means there is no result.
struct ExtendedKey {
    int evdev;
    uint8_t scan;
};

// Keys the PC keyboard sends with the E0 prefix, by evdev code.
constexpr ExtendedKey EXTENDED_KEYS[] = {
    {96, 0x1C},  {97, 0x1D},  {98, 0x35},  {99, 0x37},  {100, 0x38}, {102, 0x47}, {103, 0x48}, {104, 0x49}, {105, 0x4B},
    {106, 0x4D}, {107, 0x4F}, {108, 0x50}, {109, 0x51}, {110, 0x52}, {111, 0x53}, {125, 0x5B}, {126, 0x5C}, {127, 0x5D},
};

}  // namespace

ScanInfo scan_from_evdev(int evdev) {
    // In these two ranges the evdev number already is the scan code, so it passes through
    // unchanged.
    if ((evdev >= 1 && evdev <= 83) || (evdev >= 86 && evdev <= 88)) return {static_cast<uint8_t>(evdev), false};
    if (evdev == 119) return {0x45, false};  // Pause: E1 1D 45, reported by its last byte
    for (const ExtendedKey& k : EXTENDED_KEYS)
        if (k.evdev == evdev) return {k.scan, true};
    return {0, false};
}

// Folds the prefix into bit 8 so that keys sharing a scan byte stay distinct: evdev 103 gives 0x48
// extended, hence 0x148, while evdev 72 gives plain 0x48.
int32_t event_scan_from_evdev(int evdev) {
    if (evdev == 119) return 0x145;  // Pause, which shares its last byte with Num Lock
    const ScanInfo scan = scan_from_evdev(evdev);
    return scan.scan == 0 ? 0 : scan.scan + (scan.extended ? 0x100 : 0);
}

uint8_t keysym_char(uint32_t keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return static_cast<uint8_t>(keysym);
    // Keysyms of this form carry a Unicode code point in the low 24 bits: 0x010000E9 gives 0xE9,
    // but 0x010020AC does not fit a byte and gives 0.
    if ((keysym & 0xFF000000u) == 0x01000000u) {
        const uint32_t code = keysym & 0x00FFFFFFu;
        return code <= 0xFF ? static_cast<uint8_t>(code) : 0;
    }
    if (keysym >= 0xFFB0 && keysym <= 0xFFB9) return static_cast<uint8_t>('0' + (keysym - 0xFFB0));
    switch (keysym) {
        case 0xFF08: return 8;    // BackSpace
        case 0xFF09: return 9;    // Tab
        case 0xFE20: return 9;    // ISO_Left_Tab
        case 0xFF0D: return 13;   // Return
        case 0xFF1B: return 27;   // Escape
        case 0xFF80: return ' ';  // KP_Space
        case 0xFF89: return 9;    // KP_Tab
        case 0xFF8D: return 13;   // KP_Enter
        case 0xFFAA: return '*';  // KP_Multiply
        case 0xFFAB: return '+';  // KP_Add
        case 0xFFAC: return ',';  // KP_Separator
        case 0xFFAD: return '-';  // KP_Subtract
        case 0xFFAE: return '.';  // KP_Decimal
        case 0xFFAF: return '/';  // KP_Divide
        case 0xFFBD: return '=';  // KP_Equal
        default: return 0;
    }
}

uint8_t keysym_base_char(uint32_t keysym) {
    const uint8_t c = keysym_char(keysym);
    // Only ASCII letters are folded; accented ones such as 0xE9 keep their case.
    return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

int decode_utf8(const char* text, int length, char32_t* out, int max) {
    int n = 0;
    for (int i = 0; i < length && n < max;) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a character.
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        // Checked before the loop so that a sequence cut off by length is never read past its end.
        bool ok = extra >= 0 && i + extra < length;
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(text[i + k]);
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            if ((cont & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (cont & 0x3F);
        }
        if (!ok) {
            out[n++] = 0xFFFD;
            // Skips just the one bad byte, so a valid character right after it is still decoded.
            ++i;
            continue;
        }
        out[n++] = c;
        i += extra + 1;
    }
    return n;
}

KeyKind keysym_kind(uint32_t keysym) {
    switch (keysym) {
        case 0xFFC7: return KeyKind::f10;    // F10
        case 0xFFE9:                         // Alt_L
        case 0xFFEA:                         // Alt_R
        case 0xFE03: return KeyKind::alt;    // ISO_Level3_Shift (AltGr)
        case 0xFF0D:                         // Return
        case 0xFF8D: return KeyKind::enter;  // KP_Enter
        default: return KeyKind::other;
    }
}

// Edits chars in place and returns the new count; max is the array's capacity, needed because a
// tab may be added.
int desktop_key_text(uint32_t keysym, char32_t* chars, int count, int max) {
    const bool delete_key = keysym == 0xFFFF || keysym == 0xFF9F;  // Delete, KP_Delete
    if (delete_key && count == 1 && chars[0] == 0x7F) return 0;
    if (keysym == 0xFE20 && count == 0 && max > 0) {  // ISO_Left_Tab
        chars[0] = 9;
        return 1;
    }
    return count;
}

}  // namespace pscreen
