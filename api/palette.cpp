// The public palette operations: ranges checked here, entries changed by palette_store.
#include "pscreen/palette.h"
#include "screen/error_text.h"
#include "screen/presentation.h"
#include "screen/screen.h"
#include "screen/screen_internal.h"
#include "screen/screen_thread.h"

using namespace pscreen;

namespace {

// The open screen when it has a palette and [first, first + count) lies in it; else null, with the
// error set.
GraphicsContext* palette_range(int32_t first, int32_t count, const void* colours) {
    GraphicsContext* ctx = current_context;
    if (!ctx) {
        set_error_text(1, "no screen is open");
        return nullptr;
    }
    if (ctx->depth > 8) {
        set_error_text(1, "a screen of depth %d has no palette", ctx->depth);
        return nullptr;
    }
    // Depth 4 gives 16 entries, depth 8 gives 256.
    const int64_t entries = int64_t{1} << ctx->depth;
    // The sum is taken in 64 bits, since a large first plus count would overflow 32. At depth 4,
    // first 10 with count 6 ends at 16 and passes; count 7 is refused.
    if (first < 0 || count < 0 || int64_t{first} + count > entries) {
        set_error_text(1, "palette entries %d to %lld are outside 0 to %lld", first,
                       static_cast<long long>(int64_t{first} + count - 1), static_cast<long long>(entries - 1));
        return nullptr;
    }
    // An empty range needs no array, so null is accepted when count is 0.
    if (count > 0 && !colours) {
        set_error_text(1, "no colours given");
        return nullptr;
    }
    return ctx;
}

// The set and the get of a range, refused off the screen's thread in the name of the public call.
int32_t set_range(const char* call, int32_t first, int32_t count, const uint32_t* colours) {
    if (refused_off_screen_thread(call)) return 1;
    if (!palette_range(first, count, colours)) return 1;
    palette_store(first, count, colours);
    return 0;
}

int32_t get_range(const char* call, int32_t first, int32_t count, uint32_t* colours) {
    if (refused_off_screen_thread(call)) return 1;
    GraphicsContext* ctx = palette_range(first, count, colours);
    if (!ctx) return 1;
    PresentationLock lock;
    for (int32_t i = 0; i < count; ++i) colours[i] = ctx->palette[first + i];
    return 0;
}

}  // namespace

int32_t screen_palette_set_range(int32_t first, int32_t count, const uint32_t* colours) {
    return set_range("screen_palette_set_range", first, count, colours);
}

int32_t screen_palette_get_range(int32_t first, int32_t count, uint32_t* colours) {
    return get_range("screen_palette_get_range", first, count, colours);
}

int32_t screen_palette_set(int32_t index, uint32_t colour) {
    return set_range("screen_palette_set", index, 1, &colour);
}

int32_t screen_palette_get(int32_t index) {
    uint32_t colour = 0;
    if (get_range("screen_palette_get", index, 1, &colour) != 0) return -1;
    return static_cast<int32_t>(colour);
}

int32_t screen_palette_reset(void) {
    if (refused_off_screen_thread("screen_palette_reset")) return 1;
    const GraphicsContext* ctx = current_context;
    if (!ctx || ctx->depth > 8)
        return set_error_text(1, ctx ? "a screen of depth above 8 has no palette" : "no screen is open");
    palette_reset();
    return 0;
}
