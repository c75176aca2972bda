// The text entry points, dispatching through the operation switch; without a screen, text goes to
// standard output and lines come from standard input.
#include "input/text_entry.h"

#include <cstdio>
#include <cstring>

#include "screen/cp437.h"
#include "screen/graphics_context.h"
#include "screen/graphics_operations.h"
#include "screen/operation_switch.h"
#include "screen/screen.h"
#include "screen/screen_thread.h"

using namespace pscreen;

namespace {

// Text calls go to the matching operation_switch handler when one is set and otherwise fall back
// on the standard streams; screen_put_glyph chooses by current_context instead. console_print and
// console_read_line carry the fallback and keep text_output.output_column, a count from 0 that the
// cursor calls report plus one. The screen_ functions first ask refused_off_screen_thread and give
// up with a neutral result when it refuses.
void console_print(const char* text, size_t n) {
    std::fwrite(text, 1, n, stdout);
    std::fflush(stdout);
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '\n' || text[i] == '\r') text_output.output_column = 0;
        else ++text_output.output_column;
    }
}

// The newline is consumed but not returned, so a blank line and the end of input both give an
// empty string. The column goes back to 0 because the typed Enter has moved the cursor to a new
// line.
std::string console_read_line() {
    std::string line;
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) line.push_back(static_cast<char>(c));
    text_output.output_column = 0;
    return line;
}

}  // namespace

void screen_print(const char* text, size_t length) {
    if (refused_off_screen_thread("screen_print")) return;
    if (!text) return;
    if (operation_switch.write_text) operation_switch.write_text(text, length);
    else console_print(text, length);
}

namespace pscreen {

void write_wide_text(const char16_t* text, size_t n) {
    if (!text) return;
    if (operation_switch.write_wide_text) {
        operation_switch.write_wide_text(text, n);
        return;
    }
    std::string narrow;
    // Each code point becomes one byte, so console_print's count of bytes is also a count of
    // characters.
    for (const char32_t c : decode_utf16(text, n)) narrow.push_back(static_cast<char>(unicode_to_cp437(c)));
    console_print(narrow.data(), narrow.size());
}

}  // namespace pscreen

void screen_put_glyph(int32_t code) {
    if (refused_off_screen_thread("screen_put_glyph")) return;
    // Checked before the narrowing casts below, which would turn 256 into 0.
    if (code < 0 || code > 255) return;
    if (current_context) {
        graphics_put_glyph(static_cast<uint8_t>(code));
        return;
    }
    const char byte = static_cast<char>(code);
    console_print(&byte, 1);
}

void screen_text_width(int32_t columns) {
    if (refused_off_screen_thread("screen_text_width")) return;
    if (operation_switch.set_text_width) operation_switch.set_text_width(columns);
}

int32_t screen_cursor_col(void) {
    if (refused_off_screen_thread("screen_cursor_col")) return 0;
    // After "abc" on a fresh line the count is 3 and the result 4.
    return operation_switch.cursor_col ? operation_switch.cursor_col() : text_output.output_column + 1;
}
int32_t screen_cursor_row(void) {
    if (refused_off_screen_thread("screen_cursor_row")) return 0;
    // The fallback counts columns only, so 0 stands for no known row.
    return operation_switch.cursor_row ? operation_switch.cursor_row() : 0;
}
int32_t screen_cursor_pos(void) {
    if (refused_off_screen_thread("screen_cursor_pos")) return 0;
    return operation_switch.cursor_pos ? operation_switch.cursor_pos() : text_output.output_column + 1;
}

int32_t screen_read_chars(char* buffer, int32_t n) {
    if (refused_off_screen_thread("screen_read_chars")) return 0;
    if (!buffer || n <= 0) return 0;
    if (operation_switch.read_chars) return operation_switch.read_chars(buffer, n);
    int32_t got = 0;
    // The count is tested before getchar, so no character beyond n is taken from the input and
    // lost. Newlines are stored like other characters, no terminator is added, and the end of
    // input gives a short count.
    for (int c = 0; got < n && (c = std::getchar()) != EOF;) buffer[got++] = static_cast<char>(c);
    return got;
}

namespace pscreen {

std::string read_line_text(const char* prompt) {
    if (operation_switch.read_line) return operation_switch.read_line(prompt);
    if (prompt) console_print(prompt, std::strlen(prompt));
    return console_read_line();
}

std::u16string read_wide_line_text(const char16_t* prompt) {
    if (operation_switch.read_wide_line) return operation_switch.read_wide_line(prompt);
    if (prompt) write_wide_text(prompt, std::char_traits<char16_t>::length(prompt));
    std::u16string wide;
    // The cast keeps bytes from 0x80 up positive where char is signed.
    for (const char c : console_read_line()) wide.push_back(cp437_to_unicode(static_cast<uint8_t>(c)));
    return wide;
}

}  // namespace pscreen

int32_t screen_read_cell(int32_t row, int32_t column, uint32_t* foreground, uint32_t* background) {
    if (refused_off_screen_thread("screen_read_cell")) return -1;
    uint32_t unused_fg = 0, unused_bg = 0;
    if (!foreground) foreground = &unused_fg;
    if (!background) background = &unused_bg;
    if (operation_switch.read_cell) return operation_switch.read_cell(row, column, foreground, background);
    *foreground = *background = 0;
    return -1;
}
