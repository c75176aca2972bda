// The public port operations: the speaker's ports with or without a screen, the others' graphics
// versions while a screen is open; without one no other port is emulated.
#include "pscreen/ports.h"
#include "screen/operation_switch.h"
#include "screen/screen_thread.h"
#include "sound/speaker_ports.h"

using namespace pscreen;

namespace {
constexpr int32_t NO_PORT = 0xFF;
}  // namespace

int32_t port_in(int32_t port) {
    if (refused_off_screen_thread("port_in")) return NO_PORT;
    if (is_speaker_port(port)) return speaker_port_in(port);
    return operation_switch.port_in ? operation_switch.port_in(port) : NO_PORT;
}

void port_out(int32_t port, int32_t value) {
    if (refused_off_screen_thread("port_out")) return;
    if (is_speaker_port(port)) return speaker_port_out(port, value);
    if (operation_switch.port_out) operation_switch.port_out(port, value);
}
