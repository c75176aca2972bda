// Typed text on a graphics screen: characters as they come, and a line edited on the screen.
// A close request ends both and stays queued, so the program still sees it.
#include <cstring>
#include <string>

#include "screen/cp437.h"
#include "screen/graphics_operations.h"
#include "screen/key_ring.h"
#include "screen/draw_target.h"
#include "screen/presentation.h"
#include "screen/screen.h"
#include "screen/text_output.h"

namespace pscreen {

namespace {

constexpr KeyCode KEY_ENTER = 13;
constexpr KeyCode KEY_BACKSPACE = 8;
constexpr int32_t KEY_CHECK_MS = 20;
// A line longer than this is not extended further; the screen would have scrolled it away.
constexpr size_t LINE_LIMIT = 4096;

// The next key code, waiting for one; a close request is returned but not taken.
KeyCode next_code() {
    for (;;) {
        const KeyCode code = key_take_unless(KEY_WINDOW_CLOSE);
        if (code != 0) return code;
        graphics_pause_ms(KEY_CHECK_MS);
    }
}

bool typed_character(KeyCode code) { return code >= 32 && code <= 255; }

void echo(GraphicsContext* ctx, uint8_t ch, bool erase) {
    OnWorkPage page(ctx);
    PresentationLock lock;
    if (erase) text_erase_back(ctx);
    else text_put_char(ctx, ch);
    text_output.output_column = ctx->cursor_col;
}

// The edited line in code page 437; Enter moves the cursor to the next line.
std::string edit_line() {
    GraphicsContext* ctx = current_context;
    std::string line;
    for (;;) {
        const KeyCode code = next_code();
        if (code == KEY_WINDOW_CLOSE) break;
        if (code == KEY_ENTER) {
            echo(ctx, '\n', false);
            break;
        }
        if (code == KEY_BACKSPACE) {
            if (!line.empty()) {
                line.pop_back();
                echo(ctx, 0, true);
            }
        } else if (typed_character(code) && line.size() < LINE_LIMIT) {
            line.push_back(static_cast<char>(code));
            echo(ctx, static_cast<uint8_t>(code), false);
        }
    }
    return line;
}

}  // namespace

int32_t graphics_read_chars(char* buffer, int32_t n) {
    if (!current_context || !buffer || n <= 0) return 0;
    int32_t got = 0;
    while (got < n) {
        const KeyCode code = next_code();
        if (code == KEY_WINDOW_CLOSE) break;
        if (code >= 1 && code <= 255) buffer[got++] = static_cast<char>(code);
    }
    return got;
}

std::string graphics_read_line(const char* prompt) {
    if (!current_context) return {};
    if (prompt) graphics_write_text(prompt, std::strlen(prompt));
    return edit_line();
}

std::u16string graphics_read_wide_line(const char16_t* prompt) {
    if (!current_context) return {};
    if (prompt) graphics_write_wide_text(prompt, std::char_traits<char16_t>::length(prompt));
    const std::string line = edit_line();
    std::u16string wide;
    wide.reserve(line.size());
    for (const char c : line) wide.push_back(cp437_to_unicode(static_cast<uint8_t>(c)));
    return wide;
}

}  // namespace pscreen
