// Code page 437, the character set of the screen's fonts and key codes, and its conversions from
// and to Unicode and Windows-1252, by tables of our own so that every platform converts alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pscreen {

// Code page 437 byte for a Unicode character; '?' where code page 437 has none. 0..127 (NUL, the
// control characters and DEL included) map to themselves.
uint8_t unicode_to_cp437(char32_t c);
// The code page 437 glyph that shows a Unicode character: as unicode_to_cp437, and besides the
// PC's symbols for the control codes (U+263A smiley is 1, U+2302 house is 127).
uint8_t unicode_to_cp437_glyph(char32_t c);
// The Unicode character of a code page 437 byte; bytes below 128 are their own characters.
char16_t cp437_to_unicode(uint8_t c);
// Code page 437 byte for a Windows-1252 byte, by way of Unicode; '?' where code page 437 has none
// (the five bytes Windows-1252 leaves undefined included). 1252 é (0xE9) gives 130.
uint8_t cp1252_to_cp437(uint8_t c);
// The characters of UTF-16 text: a surrogate pair is one character; a lone surrogate stays a
// character of its own (one that code page 437 lacks).
std::u32string decode_utf16(const char16_t* text, size_t n);

}  // namespace pscreen
