// Text-console versions of the switched operations, in force while no graphics screen is open.
// They print nothing, so a program whose screen failed to open stays quiet.
#pragma once

#include <cstdint>
#include <string>

namespace pscreen {

// True when standard input is a terminal that keys can be read from.
bool console_has_terminal();
// The next key typed at the terminal (255, S for extended keys), or "" when none or no terminal.
std::string console_key_poll();
// 1 when a key typed at the terminal is waiting.
int32_t console_key_hit();
// Sleeps with the graphics bounds; long waits end when a key is typed at the terminal.
void console_pause_ms(int32_t ms);

}  // namespace pscreen
