// Which picture lines each of a back end's window buffers lacks. A buffer handed to the window
// system stays its until released, so the next frame goes into another; that one must then get
// the lines of every frame since it was last written, not only the latest frame's, or the window
// would show an old picture in part. Each buffer keeps one span of the lines it lacks.
#pragma once

#include <span>

#include "screen/presentation.h"

namespace pscreen {

struct BufferLines {
    bool busy;       // handed over and not yet released
    LineSpan stale;  // picture lines changed since this buffer was last written (first -1: none)
};

// The smallest span holding both (a span whose first is -1 is empty).
LineSpan unite_lines(LineSpan a, LineSpan b);
// New buffers (or a new picture size): every one free and lacking all lines lines.
void buffers_lack_all(std::span<BufferLines> buffers, int32_t lines);
// The picture changed in lines changed: every buffer, busy or not, lacks them now.
void buffers_lack(std::span<BufferLines> buffers, LineSpan changed);
// A buffer that is not busy, or -1 when every one is.
int free_buffer_index(std::span<const BufferLines> buffers);
// Buffer i is written and handed over: returns the lines to write into it first (first -1:
// none), after which it lacks nothing and is busy until released.
LineSpan hand_over(std::span<BufferLines> buffers, int i);

}  // namespace pscreen
