// The program's text entry points: the graphics versions while a screen is open, the console's
// otherwise (standard output and standard input, in code page 437 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Declared there first, so the definitions of the public operations get C linkage and are exported.
#include "pscreen/text.h"

namespace pscreen {

// Writes UTF-16 text, each character converted to code page 437 ('?' where it has none).
void write_wide_text(const char16_t* text, size_t n);
// Writes the prompt, then reads a line: on a screen echoed at the cursor with Backspace editing,
// ended by Enter or a close request (which stays queued); on the console a line of standard input.
std::string read_line_text(const char* prompt);
std::u16string read_wide_line_text(const char16_t* prompt);

}  // namespace pscreen
