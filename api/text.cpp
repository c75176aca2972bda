// The public text operations whose C form differs from the runtime's own: UTF-16 as 16-bit units,
// lines into the caller's buffer, the text view with the cursor moved.
#include <algorithm>
#include <cstdint>
#include <string>

#include "input/text_entry.h"
#include "pscreen/text.h"
#include "screen/screen.h"
#include "screen/screen_thread.h"

using namespace pscreen;

namespace {

// Copies what fits of a line with its terminating 0; the line's whole length.
template <typename Char>
int32_t copy_line(const std::basic_string<Char>& line, Char* buffer, int32_t size) {
    if (buffer && size > 0) {
        const size_t n = std::min(line.size(), static_cast<size_t>(size - 1));
        std::copy_n(line.data(), n, buffer);
        buffer[n] = 0;
    }
    return static_cast<int32_t>(std::min<size_t>(line.size(), INT32_MAX));
}

}  // namespace

void screen_print_wide(const uint16_t* text, size_t length) {
    if (refused_off_screen_thread("screen_print_wide")) return;
    write_wide_text(reinterpret_cast<const char16_t*>(text), length);
}

void screen_text_view(int32_t first, int32_t last) {
    if (refused_off_screen_thread("screen_text_view")) return;
    set_text_view(first, last, true);
}

int32_t screen_read_line(const char* prompt, char* buffer, int32_t size) {
    if (refused_off_screen_thread("screen_read_line")) return copy_line(std::string(), buffer, size);
    return copy_line(read_line_text(prompt), buffer, size);
}

int32_t screen_read_wide_line(const uint16_t* prompt, uint16_t* buffer, int32_t size) {
    if (refused_off_screen_thread("screen_read_wide_line"))
        return copy_line(std::u16string(), reinterpret_cast<char16_t*>(buffer), size);
    return copy_line(read_wide_line_text(reinterpret_cast<const char16_t*>(prompt)),
                     reinterpret_cast<char16_t*>(buffer), size);
}
