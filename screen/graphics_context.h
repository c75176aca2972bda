// The one record of the open screen and the constant tables it is built from.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

struct PresentationDriver;

// Entry count followed by that many red, green, blue byte triples.
struct ModePalette {
    int32_t count;
    const uint8_t* rgb;
};

struct ModeFont {
    int32_t cell_width;
    int32_t cell_height;
    const uint8_t* glyphs;  // 256 glyphs, cell_height bytes each
};

struct ScreenMode {
    int32_t width;  // negative: the mode number cannot be opened
    int32_t height;
    int32_t depth;
    int32_t line_multiplier;
    const ModePalette* palette;
    const ModeFont* font;
    int32_t text_cols;
    int32_t text_rows;
};

inline constexpr int32_t SCREEN_MODE_COUNT = 22;
extern const ScreenMode SCREEN_MODES[SCREEN_MODE_COUNT];

struct TextCell {
    uint32_t ch;
    uint32_t fg;
    uint32_t bg;
};

// Bits of GraphicsContext::flags.
namespace ctx_flag {
inline constexpr uint32_t coordinate_window_on = 0x1;      // the coordinate window maps onto the view
inline constexpr uint32_t coordinate_window_y_down = 0x2;  // its y grows downwards
inline constexpr uint32_t view_absolute = 0x4;
inline constexpr uint32_t target_is_image = 0x8;
inline constexpr uint32_t screen_locked = 0x10;
inline constexpr uint32_t auto_locked = 0x20;
inline constexpr uint32_t text_wrap_pending = 0x40;
inline constexpr uint32_t viewport_set = 0x80;
inline constexpr uint32_t mmx_present = 0x1000000;
}  // namespace ctx_flag

struct GraphicsContext;

// Per-depth pixel routines, chosen once per open so drawing never tests the depth per pixel.
struct PixelRoutines {
    void (*put_pixel)(GraphicsContext* ctx, int32_t x, int32_t y, uint32_t c);
    uint32_t (*get_pixel)(const GraphicsContext* ctx, int32_t x, int32_t y);
    void (*fill_span)(uint8_t* at, uint32_t c, size_t n);
    void (*copy_span)(uint8_t* to, const uint8_t* from, size_t n);
    // Rasterises an already clipped line (both end points inside the target).
    void (*raster_line)(GraphicsContext* ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        uint32_t colour, uint32_t style);
};

struct GraphicsContext {
    int32_t mode;
    uint8_t** pages;
    int32_t page_count;
    int32_t work_page;
    uint8_t* visible_page;
    uint8_t** line_starts;
    int32_t pitch;
    int32_t target_pitch;
    void* target;
    int32_t line_capacity;
    int32_t bytes_per_pixel;
    uint32_t* mode_colors;
    uint32_t* palette;
    uint8_t* color_assoc;
    uint8_t* dirty;
    const PresentationDriver* driver;
    int32_t width;
    int32_t height;
    int32_t depth;
    uint32_t color_mask;
    const ModePalette* mode_palette;
    int32_t line_multiplier;
    uint32_t fg_color;
    uint32_t bg_color;
    float last_x;
    float last_y;
    int32_t cursor_col;
    int32_t cursor_row;
    const ModeFont* font;
    int32_t view_x;
    int32_t view_y;
    int32_t view_width;
    int32_t view_height;
    float window_x_min;
    float window_y_min;
    float window_width;
    float window_height;
    int32_t text_cols;
    int32_t text_rows;
    uint8_t* key_down;  // 128 bytes, written by the presenting thread under the lock
    int32_t refresh_rate;
    // Atomic because the presenting thread reads mmx_present while the program thread flips lock bits.
    // Only the program thread writes it, so a bit changes by a plain load and store.
    std::atomic<uint32_t> flags;
    // Written only through the screen's text operations, which keep text_blank current.
    TextCell** text_cells;

    PixelRoutines px;

    // Per page: whether its whole text grid holds blanks in these colours and nothing wrote a cell
    // since, so a clear need not blank it again.
    struct TextGridBlank {
        bool valid;
        uint32_t fg;
        uint32_t bg;
    };
    TextGridBlank* text_blank;
    // Columns each page's text grid was allocated for: the mode's; text_cols may be fewer.
    int32_t text_grid_cols;

    bool has(uint32_t bit) const { return (flags.load(std::memory_order_relaxed) & bit) != 0; }
    void set(uint32_t bit) {
        flags.store(flags.load(std::memory_order_relaxed) | bit, std::memory_order_relaxed);
    }
    void clear(uint32_t bit) {
        flags.store(flags.load(std::memory_order_relaxed) & ~bit, std::memory_order_relaxed);
    }
};

// The open screen, or null while none is open. Only the program thread changes it.
extern GraphicsContext* current_context;

// 2048 bytes of lookup tables for converters of 16-bit screens; lives from an open to the next open.
extern uint8_t* conversion_table;

// Byte fill and copy used by all screen code, chosen once per open for the processor.
extern void (*mem_fill)(void* to, int value, size_t n);
extern void (*mem_copy)(void* to, const void* from, size_t n);

// Whether the processor offers packed-integer instructions (MMX on x86). Queried once.
bool processor_has_mmx();
