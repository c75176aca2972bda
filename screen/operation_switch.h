// The runtime operations that an open screen replaces with graphics versions.
#pragma once

#include <cstdint>
#include <string>

namespace pscreen {

// 24 slots in a fixed order; a null slot means the text-console version runs. The order is the
// runtime's documented one, in which slots are named by number (the text view calls slot 19),
// and the table is nothing but pointers so an open fills it and a close empties it as a whole.
struct OperationSwitch {
    std::string (*key_poll)() = nullptr;                                                        // 0
    int32_t (*key_wait)() = nullptr;                                                            // 1
    int32_t (*key_hit)() = nullptr;                                                             // 2
    // Also the marker that graphics_switched_in tests, so a table of graphics versions must fill
    // this slot even if others stay null.
    void (*clear)(int32_t kind) = nullptr;                                                      // 3
    int32_t (*set_color)(int32_t fg, int32_t bg) = nullptr;                                     // 4
    void (*locate)(int32_t row, int32_t column) = nullptr;                                      // 5
    void (*set_text_width)(int32_t columns) = nullptr;                                          // 6
    int32_t (*cursor_col)() = nullptr;                                                          // 7
    int32_t (*cursor_row)() = nullptr;                                                          // 8
    int32_t (*cursor_pos)() = nullptr;                                                          // 9
    void (*text_size)(int32_t* cols, int32_t* rows) = nullptr;                                  // 10
    void (*write_text)(const char* text, size_t n) = nullptr;                                   // 11
    void (*write_wide_text)(const char16_t* text, size_t n) = nullptr;                          // 12
    int32_t (*read_chars)(char* buffer, int32_t n) = nullptr;                                   // 13
    int32_t (*key_held)(int32_t scan) = nullptr;                                                // 14
    int32_t (*read_mouse)(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons) = nullptr;  // 15
    void (*set_mouse)(int32_t x, int32_t y, int32_t visible) = nullptr;                         // 16
    // The graphics version gives 0xFF for a port it does not emulate or when no screen is open.
    // Reads can change state: three reads of 0x3C9 move on to the next palette entry, and a read
    // of 0x3DA may wait for the retrace.
    int32_t (*port_in)(int32_t port) = nullptr;                                                 // 17
    // Only the low 8 bits of value count, and 0x3C9 keeps 6 of them. The third write to 0x3C9
    // completes a colour: on a paletted screen, 5 to 0x3C8, then 63, 0, 0 to 0x3C9 stores
    // 0x0000FF, full red, in entry 5.
    void (*port_out)(int32_t port, int32_t value) = nullptr;                                    // 18
    void (*text_view_changed)() = nullptr;                                                      // 19
    std::string (*read_line)(const char* prompt) = nullptr;                                     // 20
    std::u16string (*read_wide_line)(const char16_t* prompt) = nullptr;                         // 21
    int32_t (*read_cell)(int32_t row, int32_t col, uint32_t* fg, uint32_t* bg) = nullptr;       // 22
    void (*pause_ms)(int32_t ms) = nullptr;                                                     // 23
};

// One more than the last slot number, 23.
inline constexpr int OPERATION_SLOTS = 24;
// Stops the build when a slot is added or removed without changing the count: with 8-byte pointers
// the struct must be 192 bytes. It does not notice two slots trading places.
static_assert(sizeof(OperationSwitch) == OPERATION_SLOTS * sizeof(void*));

extern OperationSwitch operation_switch;

// Fills every slot with its graphics version.
void switch_to_graphics();
// Empties every slot: the console versions are back in force.
void switch_to_console();
// True while the graphics versions are switched in.
bool graphics_switched_in();

}  // namespace pscreen
