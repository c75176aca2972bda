// Plays one of a few fixed programmes of sound and ends when it has been played; the sound scripts
// record what comes out and compare it with references of their own.
//   sound_probe tune          tones, a rest and a music string, back to back
//   sound_probe speaker       the speaker through the ports: 1000 Hz for about 0.3 s
//   sound_probe wav PATH      the WAV file on a voice at full volume, to its end
//   sound_probe stream        0.5 s of a 600 Hz square wave at 22,050 Hz through the stream
//   sound_probe mix PATH      the WAV file on a voice, over and over, beside a 440 Hz tone of 0.5 s
//   sound_probe tone HZ MS    one tone
//   sound_probe idle HZ MS    one tone after a second of nothing at all (the sound thread sleeps
//                             then, its device paused)
//   sound_probe minute        a minute of everything at once: a tune over and over, 16 voices, the
//                             stream kept 50 ms ahead, and a program thread that computes between
//                             (scripts/measure-sound.sh counts the underruns)
//   sound_probe name          prints the device's name
// Each programme but the name starts with 0.2 s of silence: a sound server's monitor misses the
// start of a stream that joins a running sink, and the sound itself must not be what it misses.
#include <chrono>
#include <cmath>
#include <ctime>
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
    // The voice's end: a rest as long as the file is enough, as the scripts make it at most 1.2 s.
    sound_tone(0, 1400);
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

int idle(int hz, int ms) {
    sound_wait();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (sound_tone(hz, ms) || sound_tone(0, 100)) return fail("the tone");
    sound_wait();
    return 0;
}

// A second of a 300 Hz sine as a WAV file of its own, for the voices of minute().
const char* minute_wav() {
    static char path[512];
    const char* dir = std::getenv("TMPDIR");
    std::snprintf(path, sizeof path, "%s/sound_probe_minute_%d.wav", dir ? dir : "/tmp", static_cast<int>(std::time(nullptr)));
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return nullptr;
    const uint32_t frames = 48000, bytes = frames * 2;
    const uint8_t header[44] = {'R', 'I', 'F', 'F', static_cast<uint8_t>(36 + bytes), static_cast<uint8_t>((36 + bytes) >> 8),
                                static_cast<uint8_t>((36 + bytes) >> 16), 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0,
                                0, 1, 0, 1, 0, 0x80, 0xBB, 0, 0, 0x00, 0x77, 1, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a',
                                static_cast<uint8_t>(bytes), static_cast<uint8_t>(bytes >> 8), static_cast<uint8_t>(bytes >> 16), 0};
    std::fwrite(header, 1, sizeof header, f);
    for (uint32_t i = 0; i < frames; ++i) {
        const auto v = static_cast<int16_t>(3000 * std::sin(2 * 3.14159265358979 * 300 * i / 48000));
        std::fputc(v & 0xFF, f);
        std::fputc((v >> 8) & 0xFF, f);
    }
    std::fclose(f);
    return path;
}

int minute() {
    const char* path = minute_wav();
    const int32_t sound = path ? sound_load(path) : 0;
    if (path) std::remove(path);
    if (!sound) return fail("the voices' sound");
    for (int32_t v = 0; v < PSCREEN_SOUND_VOICES; ++v) sound_start(sound, 16, 1);
    std::vector<int16_t> chunk(441);
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = (i / 49) % 2 ? -2000 : 2000;
    const uint64_t end = screen_ticks_ms() + 60000;
    volatile double busy = 0;
    uint64_t next_tune = 0;
    while (screen_ticks_ms() < end) {
        if (sound_queued() < 44100 / 20) sound_queue(chunk.data(), static_cast<int32_t>(chunk.size()), 44100, 1);
        // The tune lasts 0.6 s; the next is queued as it ends.
        if (screen_ticks_ms() >= next_tune && sound_play("MB T200 O3 L16 CDEFGAB>C") == 0) next_tune = screen_ticks_ms() + 600;
        for (int i = 0; i < 200000; ++i) busy = busy + i * 0.5;  // the program's own work
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sound_quiet();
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
    if (std::strcmp(what, "minute") == 0) return minute();
    if (std::strcmp(what, "idle") == 0 && argc > 3) return idle(std::atoi(argv[2]), std::atoi(argv[3]));
    if (std::strcmp(what, "tone") == 0 && argc > 3)
        return sound_tone(std::atoi(argv[2]), std::atoi(argv[3])) ? fail("the tone") : (sound_wait(), 0);
    std::fprintf(stderr, "usage: sound_probe tune|speaker|wav PATH|stream|mix PATH|tone HZ MS|idle HZ MS|name\n");
    return 2;
}
