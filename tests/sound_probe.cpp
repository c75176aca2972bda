// Plays one of a few fixed programmes of sound and ends when it has been played; the sound scripts
// record what comes out and compare it with references of their own.
//   sound_probe tune          tones, a rest and a music string, back to back
//   sound_probe speaker       the speaker through the ports: 1000 Hz for about 0.3 s
//   sound_probe wav PATH      the WAV file on a voice at full volume, to its end
//   sound_probe stream        0.5 s of a 600 Hz square wave at 22,050 Hz through the stream
//   sound_probe mix PATH      the WAV file on a voice, over and over, beside a 440 Hz tone of 0.5 s
//   sound_probe tone HZ MS    one tone
//   sound_probe name          prints the device's name
// Each programme but the name starts with 0.2 s of silence: a sound server's monitor misses the
// start of a stream that joins a running sink, and the sound itself must not be what it misses.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "pscreen.h"

namespace {

int fail(const char* what) {
    std::fprintf(stderr, "sound_probe: %s: %s\n", what, pscreen_error_text());
    return 1;
}

int tune() {
    if (sound_tone(440, 200) || sound_tone(0, 50) || sound_play("MB T150 O3 L8 C E G >C") || sound_tone(1000, 100))
        return fail("queueing the tune");
    sound_wait();
    return 0;
}

int speaker() {
    sound_wait();
    port_out(PSCREEN_PORT_TIMER_MODE, 0xB6);
    port_out(PSCREEN_PORT_TIMER_2, 1193 & 0xFF);
    port_out(PSCREEN_PORT_TIMER_2, 1193 >> 8);
    port_out(PSCREEN_PORT_SPEAKER, port_in(PSCREEN_PORT_SPEAKER) | 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    port_out(PSCREEN_PORT_SPEAKER, port_in(PSCREEN_PORT_SPEAKER) & ~3);
    // Silence for a while after, so the end reaches the output before the program does.
    return sound_tone(0, 100) ? fail("the rest") : (sound_wait(), 0);
}

int wav(const char* path) {
    sound_wait();  // the leading silence first: the voice starts at once
    const int32_t sound = sound_load(path);
    if (!sound) return fail("loading");
    if (!sound_start(sound, PSCREEN_SOUND_FULL_VOLUME, 0)) return fail("starting");
    // The voice's end: a rest as long as the file is enough, as the scripts make it 0.4 s long.
    sound_tone(0, 600);
    sound_wait();
    return 0;
}

int stream() {
    sound_wait();
    std::vector<int16_t> frames;
    for (int32_t i = 0; i < 22050 / 2; ++i) frames.push_back((i * 600 * 2 / 22050) % 2 ? -6000 : 6000);
    // In pieces, as a program's own synthesiser would queue them.
    for (size_t at = 0; at < frames.size(); at += 1000)
        if (sound_queue(frames.data() + at, static_cast<int32_t>(std::min<size_t>(1000, frames.size() - at)), 22050, 1))
            return fail("queueing the stream");
    while (sound_queued() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    sound_tone(0, 100);
    sound_wait();
    return 0;
}

int mix(const char* path) {
    sound_wait();
    const int32_t sound = sound_load(path);
    if (!sound) return fail("loading");
    if (!sound_start(sound, PSCREEN_SOUND_FULL_VOLUME, 1)) return fail("starting");
    if (sound_tone(440, 500)) return fail("the tone");
    sound_wait();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* what = argc > 1 ? argv[1] : "";
    if (std::strcmp(what, "name") == 0) return std::printf("%s\n", sound_device_name()) < 0;
    // A lead of silence longer than the 0.2 s, for outputs slow to start (PROBE_LEAD_MS).
    const char* lead = std::getenv("PROBE_LEAD_MS");
    sound_tone(0, lead ? std::atoi(lead) : 200);
    // The underruns to standard error at the end, for measurements by hand (PROBE_UNDERRUNS=1).
    if (std::getenv("PROBE_UNDERRUNS")) std::atexit([] { std::fprintf(stderr, "underruns %d\n", sound_underruns()); });
    if (std::strcmp(what, "tune") == 0) return tune();
    if (std::strcmp(what, "speaker") == 0) return speaker();
    if (std::strcmp(what, "wav") == 0 && argc > 2) return wav(argv[2]);
    if (std::strcmp(what, "stream") == 0) return stream();
    if (std::strcmp(what, "mix") == 0 && argc > 2) return mix(argv[2]);
    if (std::strcmp(what, "tone") == 0 && argc > 3)
        return sound_tone(std::atoi(argv[2]), std::atoi(argv[3])) ? fail("the tone") : (sound_wait(), 0);
    std::fprintf(stderr, "usage: sound_probe tune|speaker|wav PATH|stream|mix PATH|tone HZ MS|name\n");
    return 2;
}
