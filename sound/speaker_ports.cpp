// The timer's mode word on 0x43 picks channel 2 (bits 7-6 = 10) and how 0x42 takes the divisor
// (bits 5-4: 01 low byte, 10 high byte, 11 low then high). The speaker plays 1,193,182 / divisor
// Hz (a divisor of 0 counts as 65,536) while 0x61 has its gate and speaker bits set.
#include "sound/speaker_ports.h"

#include <mutex>

#include "pscreen/sound.h"
#include "sound/sound_system.h"

namespace pscreen {

namespace {

struct SpeakerState {
    int32_t access = 3;      // how 0x42 takes bytes
    bool high_next = false;  // low then high: the next byte is the high one
    uint32_t divisor = 0;
    int32_t control = 0;      // last value written to 0x61
    int64_t playing_mhz = 0;  // what the speaker was last told
};
SpeakerState speaker;
std::mutex speaker_lock;

void update_speaker() {
    const uint32_t divisor = speaker.divisor ? speaker.divisor : 65536;
    const int64_t mhz = (speaker.control & 3) == 3 ? int64_t{PSCREEN_TIMER_HZ} * 1000 / divisor : 0;
    if (mhz == speaker.playing_mhz) return;
    speaker.playing_mhz = mhz;
    sound_speaker(mhz);
}

void write_divisor(uint8_t byte) {
    const bool high = speaker.access == 2 || (speaker.access == 3 && speaker.high_next);
    speaker.divisor = high ? (speaker.divisor & 0x00FF) | uint32_t{byte} << 8 : (speaker.divisor & 0xFF00) | byte;
    if (speaker.access == 3) speaker.high_next = !speaker.high_next;
}

}  // namespace

bool is_speaker_port(int32_t port) {
    return port == PSCREEN_PORT_TIMER_2 || port == PSCREEN_PORT_TIMER_MODE || port == PSCREEN_PORT_SPEAKER;
}

void speaker_port_out(int32_t port, int32_t value) {
    const auto byte = static_cast<uint8_t>(value & 0xFF);
    std::lock_guard lock(speaker_lock);
    if (port == PSCREEN_PORT_TIMER_MODE) {
        const int32_t access = (byte >> 4) & 3;
        // Channel 2 only; access 0 latches the count, which changes nothing here.
        if ((byte >> 6) != 2 || access == 0) return;
        speaker.access = access;
        speaker.high_next = false;
    } else if (port == PSCREEN_PORT_TIMER_2) {
        write_divisor(byte);
        if (speaker.high_next) return;  // the new count takes effect once both bytes are in
    } else if (port == PSCREEN_PORT_SPEAKER) {
        speaker.control = byte;
    } else {
        return;
    }
    update_speaker();
}

int32_t speaker_port_in(int32_t port) {
    std::lock_guard lock(speaker_lock);
    return port == PSCREEN_PORT_SPEAKER ? speaker.control : 0xFF;
}

}  // namespace pscreen
