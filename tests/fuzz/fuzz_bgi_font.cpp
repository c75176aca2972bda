// The .CHR reader of the BGI layer on any bytes: a font or nothing, never a read past the bytes,
// and no character with more strokes than its bytes or the limit can hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "bgi/stroke_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto font = pscreen::bgi::parse_stroke_font(data, size);
    if (!font) return 0;
    for (const auto& path : font->strokes)
        if (path.size() > size / 2 || path.size() > pscreen::bgi::MAX_STROKES) std::abort();
    return 0;
}
