// The public sound operations: arguments checked here, with the reason in the error text; the
// work goes to the sound thread through sound/sound_system.h.
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "pscreen/sound.h"
#include "screen/error_text.h"
#include "sound/music_parser.h"
#include "sound/resampler.h"
#include "sound/sound_system.h"
#include "sound/wav_reader.h"

using namespace pscreen;

namespace {

// Checks sound requests and turns them into tones, voices or stream frames for the sound system.
// Music strings and single tones join one queue of tones; loaded files become sounds that are
// converted once and then started on voices; raw frames pass through a converter kept between
// calls. The handles, music state and converter live in one table guarded by its lock. Calls that
// return a handle or voice answer 0 on failure, while the other checked calls answer 0 on success.
constexpr int32_t LOWEST_RATE = 1000;
constexpr int32_t HIGHEST_RATE = 384000;
constexpr long LARGEST_FILE = 1L << 30;

// What the program's side keeps: the loaded sounds, the music state, the stream's converter.
struct SoundTable {
    // Held whenever a field below is read or changed.
    std::mutex lock;
    std::map<int32_t, SoundRef> sounds;
    // Starts at 1 because sound_load returns 0 for failure.
    int32_t next_handle = 1;
    // Carried from one sound_play to the next, so settings made in one string can affect the
    // following one.
    MusicState music;
    std::unique_ptr<Resampler> stream_converter;
    // The rate of the last frames pushed, which sound_queued needs to answer in the caller's own
    // frames.
    int32_t stream_rate = PSCREEN_SOUND_RATE;
};
SoundTable table;

int32_t fail(const char* format, const char* detail) { return set_error_text(1, format, detail); }

bool read_file(const char* path, std::vector<uint8_t>& bytes, std::string& error) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return (error = "cannot be opened"), false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    // A failed seek gives -1, which the next test rejects together with a failed ftell.
    const long size = ok ? std::ftell(f) : -1;
    // The size is checked before the buffer grows, and the position goes back to the start for
    // reading. An empty file passes, and read_wav then has to judge its zero bytes.
    ok = ok && size >= 0 && size <= LARGEST_FILE && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    if (!ok) error = size > LARGEST_FILE ? "is larger than 1 GB" : "cannot be read";
    return ok;
}

}  // namespace

int32_t sound_tone(int32_t frequency_hz, int32_t duration_ms) {
    if (frequency_hz < 0 || frequency_hz > PSCREEN_SOUND_MAX_FREQUENCY)
        return set_error_text(1, "sound_tone: frequency %d Hz is outside 0 to %d", frequency_hz,
                              PSCREEN_SOUND_MAX_FREQUENCY);
    if (duration_ms < 0) return set_error_text(1, "sound_tone: duration %d ms is negative", duration_ms);
    sound_begin();
    // Computed in 64 bits because the product can exceed 32. The division rounds down, so a
    // duration of 0 gives no frames and the call succeeds without queueing a tone.
    const int64_t frames = int64_t{duration_ms} * PSCREEN_SOUND_RATE / 1000;
    if (frames == 0) return 0;
    // A Tone holds its frequency in thousandths of a hertz: 800 Hz is stored as 800000.
    if (!sound_add_tones({Tone{int64_t{frequency_hz} * 1000, frames}}))
        return set_error_text(1, "sound_tone: %d tones are waiting already", PSCREEN_SOUND_MAX_TONES);
    return 0;
}

void sound_beep(void) { sound_tone(800, 250); }

int32_t sound_play(const char* music) {
    if (!music) return fail("sound_play: %s", "the music string is NULL");
    std::vector<Tone> tones;
    std::string error;
    bool foreground = true;
    {
        std::lock_guard lock(table.lock);
        // Parsing works on a copy. The table takes it over only once the tones are accepted, so a
        // faulty string or a full queue leaves the music state as it was.
        MusicState next = table.music;
        if (!parse_music(music, next, tones, error)) return fail("sound_play: %s", error.c_str());
        if (!sound_add_tones(tones))
            return set_error_text(1, "sound_play: more than %d tones would be waiting", PSCREEN_SOUND_MAX_TONES);
        table.music = next;
        foreground = next.foreground;
    }
    // The wait comes after the lock is released; otherwise other threads could not load, start or
    // queue sounds while the music plays.
    if (foreground) sound_wait_tones();
    return 0;
}

void sound_wait(void) { sound_wait_tones(); }

void sound_quiet(void) { sound_silence(); }

int32_t sound_load(const char* path) {
    if (!path) return set_error_text(1, "sound_load: the path is NULL"), 0;
    std::vector<uint8_t> bytes;
    std::string error;
    SampledSound sound;
    if (!read_file(path, bytes, error) || !read_wav(bytes.data(), bytes.size(), sound, error))
        return set_error_text(1, "sound_load: %s: %s", path, error.c_str()), 0;
    auto mixed = SoundRef::make();
    Resampler converter(sound.rate, sound.channels);
    // push counts frames, not samples: 2000 samples in 2 channels are 1000 frames.
    converter.push(sound.samples.data(), static_cast<int64_t>(sound.samples.size()) / sound.channels, mixed->frames);
    // The converter can hold back the end of the sound, so finish must follow the last push.
    converter.finish(mixed->frames);
    sound_begin();
    std::lock_guard lock(table.lock);
    // Handles only count up, so a freed one is not handed out again by the next load.
    const int32_t handle = table.next_handle++;
    table.sounds[handle] = std::move(mixed);
    return handle;
}

int32_t sound_start(int32_t sound, int32_t volume, int32_t loop) {
    if (volume < 0 || volume > PSCREEN_SOUND_FULL_VOLUME)
        return set_error_text(1, "sound_start: volume %d is outside 0 to 256", volume), 0;
    SoundRef data;
    {
        std::lock_guard lock(table.lock);
        const auto found = table.sounds.find(sound);
        if (found == table.sounds.end()) return set_error_text(1, "sound_start: no sound %d is loaded", sound), 0;
        // The reference is copied under the lock, so the voice is claimed without it and without
        // relying on the table entry, which sound_free may erase meanwhile.
        data = found->second;
    }
    const int32_t voice = sound_claim_voice(std::move(data), volume, loop != 0);
    if (voice < 0) return set_error_text(1, "sound_start: all %d voices are busy", PSCREEN_SOUND_VOICES), 0;
    // Voices count from 0 inside and from 1 for the program, which leaves 0 for failure;
    // sound_stop takes the 1 off again.
    return voice + 1;
}

void sound_stop(int32_t voice) { sound_release_voice(voice - 1); }

void sound_free(int32_t sound) {
    std::lock_guard lock(table.lock);
    // An unknown or already freed handle erases nothing.
    table.sounds.erase(sound);
}

int32_t sound_queue(const int16_t* frames, int32_t count, int32_t rate, int32_t channels) {
    if (!frames && count != 0) return fail("sound_queue: %s", "the frames are NULL");
    if (count < 0) return set_error_text(1, "sound_queue: count %d is negative", count);
    if (rate < LOWEST_RATE || rate > HIGHEST_RATE)
        return set_error_text(1, "sound_queue: rate %d is outside 1000 to 384000", rate);
    if (channels != 1 && channels != 2)
        return set_error_text(1, "sound_queue: %d channels (1 or 2 are played)", channels);
    std::vector<int16_t> mixed;
    // Held to the end, so the converter's state and the order of the added frames stay consistent
    // when several threads queue.
    std::lock_guard lock(table.lock);
    // A new rate or channel count starts a new converter; what the old one held back plays first.
    if (!table.stream_converter || table.stream_converter->rate() != rate ||
        table.stream_converter->channels() != channels) {
        // The remainder goes into mixed before the new frames are pushed, which keeps the two in
        // playing order.
        if (table.stream_converter) table.stream_converter->finish(mixed);
        table.stream_converter = std::make_unique<Resampler>(rate, channels);
    }
    // The limit is counted in output frames: 1000 frames at half of PSCREEN_SOUND_RATE count as
    // 2000. The product is taken in 64 bits.
    if (int64_t{count} * PSCREEN_SOUND_RATE / rate + sound_stream_left() > STREAM_LIMIT_FRAMES)
        return set_error_text(1, "sound_queue: more than %lld frames would be waiting",
                              static_cast<long long>(STREAM_LIMIT_FRAMES));
    table.stream_converter->push(frames, count, mixed);
    table.stream_rate = rate;
    if (!sound_add_stream(std::move(mixed))) return set_error_text(1, "sound_queue: the stream is full");
    return 0;
}

int32_t sound_queued(void) {
    std::lock_guard lock(table.lock);
    const int64_t left = sound_stream_left();
    // Converts waiting output frames back to the caller's rate and rounds up, so 0 means that
    // nothing is left. At half the output rate, 3 waiting frames are 1.5 and are reported as 2.
    return static_cast<int32_t>((left * table.stream_rate + PSCREEN_SOUND_RATE - 1) / PSCREEN_SOUND_RATE);
}

const char* sound_device_name(void) { return sound_name(); }

int32_t sound_underruns(void) { return sound_underrun_count(); }
