// Key codes and the ring of pending keys, fed by the window thread and read by the program thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Declared there first, so the definitions of the public operations get C linkage and are exported.
#include "pscreen/keys.h"

// 0 none; 1..255 a code page 437 character; S * 256 + 255 an extended key.
using KeyCode = int32_t;

// A close request of the window; the same code as Alt+F4.
inline constexpr KeyCode KEY_WINDOW_CLOSE = 0x6BFF;

inline constexpr int KEY_QUEUE_SLOTS = 16;

struct KeyQueue {
    int32_t write_index;
    int32_t read_index;
    int32_t arrived;
    KeyCode slots[KEY_QUEUE_SLOTS];
};

// The process's queue; never reset by opening or closing a screen.
extern KeyQueue key_queue;

// Appends a code, dropping the oldest when 15 are pending. Caller holds the presentation lock.
void key_push(KeyCode code);
// Takes the oldest pending code (0 when empty) and clears the arrival flag, under the lock.
KeyCode key_take();
// Returns and clears the arrival flag, under the lock.
int32_t key_arrived();

// Entry points: graphics versions while a screen is open, console versions otherwise.
// 1 when a code is pending; takes nothing.
int32_t key_hit();
// Waits for a non-zero code, checking every 20 ms; 0 at once when no screen is open.
KeyCode key_wait();
// The next key as 0, 1 or 2 bytes (255, S for extended keys); never waits.
std::string key_poll_text();
// Sleeps ms; waits of 100 ms or more, and -1, end at a check that finds a new key.
void pause_ms(int32_t ms);

// The delay rules shared by the graphics and console delays: -1 waits for key_came, 100 ms or
// more checks it every 50 ms while more than 50 ms remain, 1..99 only sleeps, the rest returns.
void pause_watching(int32_t ms, bool (*key_came)());

// Three-way comparison of byte strings as unsigned bytes, shorter first on a tie: -1, 0 or 1.
int32_t string_compare(std::string_view a, std::string_view b);

// Graphics versions, installed in the operation switch by screen_open.
int32_t graphics_key_hit();
KeyCode graphics_key_wait();
std::string graphics_key_poll();
void graphics_pause_ms(int32_t ms);
