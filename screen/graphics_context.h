// The one record of the open screen and the constant tables it is built from.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace pscreen {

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
inline constexpr uint32_t view_absolute = 0x4;             // points are not offset by the view's corner
inline constexpr uint32_t target_is_image = 0x8;           // drawing goes to an image, not the work page
inline constexpr uint32_t screen_locked = 0x10;            // the lock is held for the program's thread
inline constexpr uint32_t auto_locked = 0x20;              // ... by auto_lock, which auto_unlock releases
inline constexpr uint32_t text_wrap_pending = 0x40;        // text reached the last column; cleared when placed
inline constexpr uint32_t viewport_set = 0x80;             // a graphics viewport is in force (the clear reads it)
// The processor has packed-integer instructions (MMX on x86, and so the SSE2 and wider kernels of
// the converters); set at open, read by the converter choice.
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
    void (*raster_line)(GraphicsContext* ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                        uint32_t style);
};

// The open screen, created zero-filled by an open and freed by the next open or the close. Unless
// a comment says otherwise, only the program's thread touches a field.
struct GraphicsContext {
    int32_t mode;        // the mode number; -1 for a screen opened by size
    uint8_t** pages;     // page_count buffers of height x pitch bytes
    int32_t page_count;  // at least 1
    int32_t work_page;   // the page drawing goes to
    // The page the back end shows; the presenting thread reads it under the lock. A page is shown
    // exactly when its buffer is this one.
    uint8_t* visible_page;
    // Entry y starts line y of the drawing target: the work page, or an image while one is the
    // target. Drawing finds every line through it, never through pages.
    uint8_t** line_starts;
    int32_t pitch;            // bytes per page line: width x bytes_per_pixel
    int32_t target_pitch;     // bytes per line of the current target (an image's may differ from pitch)
    void* target;             // the image drawing goes to; null for the work page
    int32_t line_capacity;    // entries line_starts holds
    int32_t bytes_per_pixel;  // (depth + 7) / 8; depths 1, 2 and 4 take a byte per pixel too
    uint32_t* mode_colors;    // 256 packed RGB: the colours of the mode's own palette
    // 256 packed RGB (red in bits 0-7): the colour each pixel value shows now. Written under the
    // lock; the converters read it on the presenting thread.
    uint32_t* palette;
    // 16 bytes: in the 2-, 4- and 16-colour modes 1, 2, 7, 8 and 9, the mode_colors entry each
    // pixel value stands for; unused in other modes.
    uint8_t* color_assoc;
    // height x line_multiplier bytes, one per display line of the visible page: set by writers
    // under the lock, cleared by the presenting side once the line is shown.
    uint8_t* dirty;
    const PresentationDriver* driver;  // the back end's row; null until one started
    int32_t width;                     // pixels per line
    int32_t height;                    // lines per page
    int32_t depth;                     // bits per pixel after normalisation: 1, 2, 4, 8, 16 or 32
    uint32_t color_mask;               // the bits a colour value may use (0xFF at depth 8)
    const ModePalette* mode_palette;
    int32_t line_multiplier;  // display lines per page line (2 for the 200-line modes shown on 400)
    uint32_t fg_color;
    uint32_t bg_color;
    // The last point a line or shape ended at, in the units of the call that set it, for relative
    // coordinates.
    float last_x;
    float last_y;
    int32_t cursor_col;  // the text cursor, 0-based
    int32_t cursor_row;
    const ModeFont* font;  // the mode's font: the text cells' glyphs and height
    // The view rectangle in page pixels: drawing is clipped to it and, unless view_absolute is
    // set, offset by its corner.
    int32_t view_x;
    int32_t view_y;
    int32_t view_width;
    int32_t view_height;
    // The coordinate window mapped onto the view while coordinate_window_on is set.
    float window_x_min;
    float window_y_min;
    float window_width;
    float window_height;
    int32_t text_cols;  // the text grid in use; may be fewer columns than text_grid_cols
    int32_t text_rows;
    uint8_t* key_down;     // 128 bytes, one per scan code, written by the presenting thread under the lock
    int32_t refresh_rate;  // the display's rate in Hz as the back end found it; 0 when it cannot tell
    // Atomic because the presenting thread reads mmx_present while the program thread flips lock bits.
    // Only the program thread writes it, so a bit changes by a plain load and store.
    std::atomic<uint32_t> flags;
    // Written only through the screen's text operations, which keep text_blank current.
    TextCell** text_cells;

    PixelRoutines px;  // plain stores: clears, fills, copies
    // The same routines in the write mode (screen_set_write_mode): lines, shapes, pixels, text.
    PixelRoutines draw;
    int32_t write_mode;  // a PSCREEN_PUT_* mode up to PSCREEN_PUT_NOT

    // The drawing target's extent: the page's, or the image's while one is the target.
    int32_t target_width;
    int32_t target_height;
    // The work page's own line table; line_starts is it unless an image is the target.
    uint8_t** page_rows;
    // The view of whichever of the work page and the images is not the target: kept while another
    // is drawn on, given back when it is the target again.
    struct SavedView {
        int32_t x, y, width, height;
        uint32_t flags;  // view_absolute and viewport_set
    };
    SavedView page_view;

    // The 8 x 8 fill pattern of filled shapes and flood fills, anchored to the target's pixels.
    struct FillPattern {
        bool on;              // false: fills are solid in the call's colour
        uint8_t rows[8];      // bit 7 is the leftmost pixel
        uint32_t colour;      // set bits, as a call's colour (PSCREEN_COLOR_CURRENT: the foreground)
        uint32_t background;  // clear bits, or transparent
        bool transparent;     // clear bits leave the target alone
    };
    FillPattern pattern;
    int32_t line_width;  // pixels across lines and outlines; 1 draws as ever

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
    // Per page: the value its last whole fill wrote, and per row whether the row was written since
    // (nonzero) or still holds only that value (screen/page_fill.h). The visible page's is read by
    // the presenting thread under the lock.
    struct PageFill {
        bool known;
        uint32_t value;
        uint8_t* written;  // height bytes
    };
    PageFill* page_fill;
    // Set once the program has the work page's address: its writes are unseen, so no fill is known.
    bool page_fill_given_up;

    bool has(uint32_t bit) const { return (flags.load(std::memory_order_relaxed) & bit) != 0; }
    void set(uint32_t bit) { flags.store(flags.load(std::memory_order_relaxed) | bit, std::memory_order_relaxed); }
    void clear(uint32_t bit) { flags.store(flags.load(std::memory_order_relaxed) & ~bit, std::memory_order_relaxed); }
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

}  // namespace pscreen
