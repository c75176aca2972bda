// Converter selection, copy_lines, the plain group and the run-time choice of the packed group.
#include "present/convert.h"

#include <algorithm>
#include <atomic>

#include "present/convert_internal.h"

namespace pscreen {

using namespace convert_detail;

namespace {

// Chooses and runs the routine that turns marked lines of the visible page into display pixels.
// select_converter returns a table entry; plain entries convert directly, while packed entries
// jump through packed_set, which is filled on first use. convert_rect and convert_changed_spans
// narrow the work by pointing the thread-local conversion_window at a local source during the
// converter call, and converters pick it up through conversion_source. For 16-bit screens
// select_converter must have filled conversion_table before a converter that uses it runs.
constexpr ChannelOrder R = ChannelOrder::red_low;
constexpr ChannelOrder B = ChannelOrder::blue_low;

// Encodes the palette once per call, so each pixel costs only a lookup by its byte.
template <int Bits, ChannelOrder Order>
void plain_paletted_converter(uint8_t* destination, int32_t destination_pitch) {
    const auto ctx = walkable_screen(destination, PALETTED);
    if (!ctx) return;
    const int64_t first = first_marked_line(*ctx);
    // With no marked line the index equals the line count; leaving here saves encoding 256 palette
    // entries for nothing.
    if (first == static_cast<int64_t>(ctx->height) * ctx->line_multiplier) return;
    uint32_t values[256];
    palette_values<Bits, Order>(*ctx, values);
    walk_lines(*ctx, first, destination, destination_pitch,
               [&values](uint8_t* d, const uint8_t* s, int32_t w) { plain_paletted<Bits>(d, s, w, values); });
}

// Needs no early exit when nothing is marked: the walk then starts at the line count and ends at
// once.
template <int Bits, ChannelOrder Order>
void plain_screen16_converter(uint8_t* destination, int32_t destination_pitch) {
    const auto ctx = walkable_screen(destination, SCREEN16);
    if (!ctx) return;
    const uint8_t* table = conversion_table;
    walk_lines(*ctx, first_marked_line(*ctx), destination, destination_pitch,
               [table](uint8_t* d, const uint8_t* s, int32_t w) { plain_screen16<Bits, Order>(d, s, w, table); });
}

template <int Bits, ChannelOrder Order>
void plain_screen32_converter(uint8_t* destination, int32_t destination_pitch) {
    const auto ctx = walkable_screen(destination, SCREEN32);
    if (!ctx) return;
    walk_lines(*ctx, first_marked_line(*ctx), destination, destination_pitch,
               [](uint8_t* d, const uint8_t* s, int32_t w) { plain_screen32<Bits, Order>(d, s, w); });
}

// The packed entries in use: one of the levels' sets, or the plain pair of groups when the
// processor has none. Chosen on first use; a race only chooses the same set twice.
std::atomic<const Converter*> packed_set{nullptr};

// Tries the fastest level first. The fallback works because the first 24 table entries, the plain
// groups, have the same order as a packed set.
const Converter* best_packed_set() {
    for (int level = PACKED_LEVEL_COUNT - 1; level >= 0; --level)
        if (const Converter* set = packed_converters_for(static_cast<PackedLevel>(level))) return set;
    return CONVERTER_TABLE;
}

// Slot is the position within a set of 24. Even when the set is CONVERTER_TABLE itself, slots
// below 24 reach plain entries, so an entry cannot call itself.
template <int Slot>
void packed_entry(uint8_t* destination, int32_t destination_pitch) {
    const Converter* set = packed_set.load(std::memory_order_acquire);
    if (!set) {
        set = best_packed_set();
        packed_set.store(set, std::memory_order_release);
    }
    set[Slot](destination, destination_pitch);
}

// Needs 2048 bytes: 256 four-byte entries for a pixel's low byte, then 256 for its high byte. Full
// red, 0xF800, combines low[0] = 0 with high[0xF8] = 0xFF, which is red in packed RGB.
void fill_conversion_tables(uint8_t* table) {
    for (uint32_t b = 0; b < 256; ++b) {
        store32(table + b * 4, screen16_low_part(b));
        store32(table + 1024 + b * 4, screen16_high_part(b));
    }
}

int depth_slot(int32_t display_bits) {
    for (int i = 0; i < 4; ++i)
        if (DISPLAY_DEPTHS[i] == display_bits) return i;
    return -1;
}

}  // namespace
#define PALETTED_ROW(O)                                                                                \
    plain_paletted_converter<15, O>, plain_paletted_converter<16, O>, plain_paletted_converter<24, O>, \
        plain_paletted_converter<32, O>

// The order must match group_slot, with 24 added for packed entries. Packed blue_low, 32-bit
// screen, 24-bit display is 24 + 12 + 2 * 4 + 2 = 46, which holds packed_entry<22>: the template
// number is the index less 24.
const Converter CONVERTER_TABLE[CONVERTER_COUNT] = {
    // plain red_low
    PALETTED_ROW(R),
    plain_screen16_converter<15, R>,
    plain_screen16_converter<16, R>,
    plain_screen16_converter<24, R>,
    plain_screen16_converter<32, R>,
    plain_screen32_converter<15, R>,
    plain_screen32_converter<16, R>,
    plain_screen32_converter<24, R>,
    plain_screen32_converter<32, R>,
    // plain blue_low: 16- and 32-bit screens already store these formats
    PALETTED_ROW(B),
    plain_screen16_converter<15, B>,
    copy_lines,
    plain_screen16_converter<24, B>,
    plain_screen16_converter<32, B>,
    plain_screen32_converter<15, B>,
    plain_screen32_converter<16, B>,
    plain_screen32_converter<24, B>,
    copy_lines,
    // packed red_low
    packed_entry<0>,
    packed_entry<1>,
    packed_entry<2>,
    packed_entry<3>,
    packed_entry<4>,
    packed_entry<5>,
    packed_entry<6>,
    packed_entry<7>,
    packed_entry<8>,
    packed_entry<9>,
    packed_entry<10>,
    packed_entry<11>,
    // packed blue_low
    packed_entry<12>,
    packed_entry<13>,
    packed_entry<14>,
    packed_entry<15>,
    packed_entry<16>,
    copy_lines,
    packed_entry<18>,
    packed_entry<19>,
    packed_entry<20>,
    packed_entry<21>,
    packed_entry<22>,
    copy_lines,
};
#undef PALETTED_ROW

void copy_lines(uint8_t* destination, int32_t destination_pitch) {
    const auto source = conversion_source();
    if (!source || !destination) return;
    const int32_t whole = source->copy_bytes, pixel = source->source_bytes;
    const bool spans = source->span_finder != nullptr;
    walk_lines(*source, first_marked_line(*source), destination, destination_pitch,
               [whole, pixel, spans](uint8_t* d, const uint8_t* s, int32_t w) {
                   // With spans, w is the width of the row's span: 20 columns of a 4-byte screen
                   // copy 80 bytes. Otherwise w is ignored, and for a whole page each destination
                   // line must have room for pitch bytes.
                   mem_copy(d, s, static_cast<size_t>(spans ? w * pixel : whole));
               });
}

thread_local const ConversionSource* convert_detail::conversion_window = nullptr;

void convert_rect(Converter converter, int32_t display_bytes, uint8_t* destination, int32_t destination_pitch,
                  DisplayRect rect) {
    const GraphicsContext* ctx = current_context;
    const auto screen = conversion_source();
    // A window already set means a converter is running on this thread, so a nested call is
    // refused rather than replacing it.
    if (!converter || !destination || !ctx || !screen || conversion_window || display_bytes < 1 || display_bytes > 4)
        return;
    const int32_t m = screen->line_multiplier;
    const int64_t lines = static_cast<int64_t>(screen->height) * m;
    // Clipped to the display; the lines widened to whole page rows, so the window's marks start
    // with the first display line of a row.
    const int64_t left = std::max<int64_t>(rect.left, 0), right = std::min<int64_t>(rect.right, screen->width);
    const int64_t top = std::max<int64_t>(rect.top, 0) / m * m;
    const int64_t bottom = std::min<int64_t>((std::min<int64_t>(rect.bottom, lines) + m - 1) / m * m, lines);
    if (left >= right || top >= bottom) return;
    const int64_t bytes = std::max(ctx->bytes_per_pixel, 1);
    // The page advances by page rows (top / m) but the marks by display lines (top), since there
    // is one mark per display line.
    const ConversionSource window{screen->visible_page + top / m * screen->pitch + left * bytes,
                                  screen->pitch,
                                  static_cast<int32_t>(right - left),
                                  static_cast<int32_t>((bottom - top) / m),
                                  m,
                                  screen->depth,
                                  screen->dirty + top,
                                  screen->palette,
                                  static_cast<int32_t>((right - left) * bytes)};
    conversion_window = &window;
    // The converter counts lines and columns from the window's corner, so the destination must
    // start at the same corner.
    converter(destination + top * destination_pitch + left * display_bytes, destination_pitch);
    // The window is a local; a pointer left behind would dangle and also block later calls on this
    // thread.
    conversion_window = nullptr;
}

void convert_changed_spans(Converter converter, int32_t display_bytes, uint8_t* destination, int32_t destination_pitch,
                           SpanFinder find, void* state) {
    const GraphicsContext* ctx = current_context;
    const auto screen = conversion_source();
    if (!converter || !destination || !ctx || !screen || !find || conversion_window || display_bytes < 1 ||
        display_bytes > 4)
        return;
    // Keeps the whole page's geometry, so destination is passed unshifted; walk_spans adds each
    // span's column offset using the two pixel sizes set below.
    ConversionSource window = *screen;
    window.span_finder = find;
    window.span_state = state;
    window.source_bytes = std::max(ctx->bytes_per_pixel, 1);
    window.display_bytes = display_bytes;
    conversion_window = &window;
    converter(destination, destination_pitch);
    conversion_window = nullptr;
}

Converter select_converter(int32_t display_bits, ChannelOrder order) {
    const GraphicsContext* ctx = current_context;
    if (!ctx) return nullptr;
    if (conversion_table) fill_conversion_tables(conversion_table);
    if (order != ChannelOrder::blue_low && order != ChannelOrder::red_low) return nullptr;
    const int32_t d = ctx->depth;
    const int source_class = (d == 1 || d == 2 || d == 4 || d == 8) ? PALETTED
                             : (d == 15 || d == 16)                 ? SCREEN16
                             : (d == 24 || d == 32)                 ? SCREEN32
                                                                    : -1;
    if (source_class < 0) return nullptr;
    // Palette indices go out unchanged, so the channel order makes no difference here.
    if (source_class == PALETTED && display_bits == 8) return copy_lines;
    const int slot = depth_slot(display_bits);
    if (slot < 0) return nullptr;
    // Packed entries are chosen only when each page row is shown as one display line.
    const bool packed = ctx->has(ctx_flag::mmx_present) && ctx->line_multiplier == 1;
    // A 16-bit screen on a 24-bit blue_low display gives 12 + 4 + 2 = 18, or 42 when packed.
    return CONVERTER_TABLE[(packed ? 24 : 0) + group_slot(order, source_class, slot)];
}

// Takes effect for all threads and for packed converters already selected, because each call loads
// packed_set again.
bool use_packed_level(PackedLevel level) {
    const Converter* set = packed_converters_for(level);
    if (!set) return false;
    packed_set.store(set, std::memory_order_release);
    return true;
}

void use_best_packed_level() { packed_set.store(best_packed_set(), std::memory_order_release); }

const char* packed_level_in_use() {
    const Converter* set = packed_set.load(std::memory_order_acquire);
    // Before first use this reports the set that would be chosen, without storing it.
    if (!set) set = best_packed_set();
    // Levels are recognised by the address of their set; an unavailable level gives null, which
    // never equals set.
    for (int level = 0; level < PACKED_LEVEL_COUNT; ++level)
        if (set == packed_converters_for(static_cast<PackedLevel>(level)))
            return packed_level_name(static_cast<PackedLevel>(level));
    return "plain";
}

const char* packed_level_name(PackedLevel level) {
    switch (level) {
        case PackedLevel::sse2: return "sse2";
        case PackedLevel::avx2: return "avx2";
        case PackedLevel::avx512_vbmi: return "avx512vbmi";
    }
    return "unknown";
}

}  // namespace pscreen
