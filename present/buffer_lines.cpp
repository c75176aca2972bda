// The lines each window buffer lacks, kept as one span per buffer.
#include "present/buffer_lines.h"

#include <algorithm>

namespace pscreen {

// Tracks which picture lines each window buffer still needs. Changes are merged into every
// buffer's span; hand_over then returns the chosen buffer's span, empties it and marks the buffer
// busy, so its index must come from free_buffer_index and not be -1.
LineSpan unite_lines(LineSpan a, LineSpan b) {
    if (a.first < 0) return b;
    if (b.first < 0) return a;
    // Lines between the two spans are included: 2..3 and 10..12 give 2..12.
    return {std::min(a.first, b.first), std::max(a.last, b.last)};
}

void buffers_lack_all(std::span<BufferLines> buffers, int32_t lines) {
    for (BufferLines& b : buffers) b = {false, lines > 0 ? LineSpan{0, lines - 1} : LineSpan{-1, -1}};
}

void buffers_lack(std::span<BufferLines> buffers, LineSpan changed) {
    for (BufferLines& b : buffers) b.stale = unite_lines(b.stale, changed);
}

int free_buffer_index(std::span<const BufferLines> buffers) {
    for (size_t i = 0; i < buffers.size(); ++i)
        if (!buffers[i].busy) return static_cast<int>(i);
    return -1;
}

LineSpan hand_over(std::span<BufferLines> buffers, int i) {
    BufferLines& b = buffers[static_cast<size_t>(i)];
    const LineSpan write = b.stale;
    b.stale = {-1, -1};
    b.busy = true;
    return write;
}

}  // namespace pscreen
