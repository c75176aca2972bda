// The public sound calls refuse bad arguments with a reason and queue nothing; good ones succeed
// whatever device there is. The device here is the silent one, so nothing is heard.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "environment.h"
#include "pscreen/errors.h"
#include "pscreen/ports.h"
#include "pscreen/sound.h"

namespace {

class SoundApi : public ::testing::Test {
protected:
    // Runs once before the suite's first test, because the choice has to be in place before a
    // sound call opens a device.
    static void SetUpTestSuite() { test_support::set_env(PSCREEN_AUDIO_ENV, "none"); }
    // Returns a copy, so a test can keep the text across later calls.
    static std::string error() { return pscreen_error_text(); }
    // Binary mode matters on Windows, where text mode would turn each byte 10 into two bytes and
    // shift the WAV data.
    static std::string write_file(const char* name, const std::vector<uint8_t>& bytes) {
        const std::string path = ::testing::TempDir() + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
};

TEST_F(SoundApi, TonesRefuseFrequenciesAndDurationsOutOfRange) {
    EXPECT_EQ(sound_tone(-1, 10), 1);
    EXPECT_NE(error().find("frequency -1 Hz"), std::string::npos) << error();
    // One above the highest accepted frequency; 32767 passes below.
    EXPECT_EQ(sound_tone(32768, 10), 1);
    EXPECT_EQ(sound_tone(440, -5), 1);
    EXPECT_NE(error().find("duration -5 ms is negative"), std::string::npos) << error();
    EXPECT_EQ(sound_tone(440, 0), 0);  // nothing to play
    EXPECT_EQ(sound_tone(0, 20), 0);   // a rest
    EXPECT_EQ(sound_tone(32767, 20), 0);
    sound_quiet();
    sound_wait();
}

TEST_F(SoundApi, MusicFaultsAreRefusedWholeWithThePosition) {
    EXPECT_EQ(sound_play(nullptr), 1);
    EXPECT_NE(error().find("NULL"), std::string::npos);
    EXPECT_EQ(sound_play("MB CDE Q"), 1);
    // Positions count from 1 and include blanks: in "MB CDE Q" the Q is the eighth character.
    EXPECT_NE(error().find("'Q' is not a command at position 8"), std::string::npos) << error();
    EXPECT_EQ(sound_play("MB T255 L64 CDEFGAB"), 0);
    // Background music returns at once, so this waits for it before the foreground call is tried.
    sound_wait();
    // The foreground returns once the music has played.
    EXPECT_EQ(sound_play("MF T255 L64 C"), 0);
}

TEST_F(SoundApi, TooManyTonesAreRefusedNotQueued) {
    int32_t refused = 0;
    // Each tone lasts a second, so the queue should not drain while the loop runs. The calls
    // return 1 when refused, so the sum counts refusals, at least the ten beyond the limit.
    for (int32_t i = 0; i < PSCREEN_SOUND_MAX_TONES + 10; ++i) refused += sound_tone(100, 1000);
    EXPECT_GE(refused, 10);
    EXPECT_NE(error().find("tones are waiting already"), std::string::npos) << error();
    sound_quiet();
    sound_wait();
    // After the quiet and the wait there is room again, so a full queue is not a lasting failure.
    EXPECT_EQ(sound_tone(100, 10), 0);
    sound_quiet();
}

TEST_F(SoundApi, LoadNamesTheFileAndTheFault) {
    // A load returns a handle, so 0 means failure here, the reverse of the tone and music calls.
    EXPECT_EQ(sound_load(nullptr), 0);
    EXPECT_EQ(sound_load("/nonexistent/x.wav"), 0);
    EXPECT_NE(error().find("/nonexistent/x.wav: cannot be opened"), std::string::npos) << error();
    // Six bytes are too few for even the 12-byte RIFF header.
    const std::string bad = write_file("not_a.wav", {'R', 'I', 'F', 'F', 1, 2});
    EXPECT_EQ(sound_load(bad.c_str()), 0);
    EXPECT_NE(error().find(bad + ": not a WAV file"), std::string::npos) << error();
}

TEST_F(SoundApi, VoicesStartOnLoadedSoundsAtVolumesInRange) {
    // 0.1 s of 8-bit mono at 8 kHz.
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a',
                                0x20, 0x03, 0, 0};
    // The header's data size is 0x0320, or 800 bytes, which lasts 0.1 s at 8000 bytes a second.
    // Unsigned 8-bit samples rest at 128, so 200 is a steady level other than silence.
    wav.resize(wav.size() + 800, 200);
    const int32_t sound = sound_load(write_file("ok.wav", wav).c_str());
    ASSERT_GT(sound, 0) << error();
    // A start returns a voice number from 1, or 0 when refused. Volume 256 is accepted, while 257
    // and -1 are not.
    EXPECT_EQ(sound_start(sound, 257, 0), 0);
    EXPECT_NE(error().find("volume 257"), std::string::npos);
    EXPECT_EQ(sound_start(sound, -1, 0), 0);
    EXPECT_EQ(sound_start(sound + 1000, 100, 0), 0);
    EXPECT_NE(error().find("no sound"), std::string::npos);
    std::vector<int32_t> voices;
    // The last argument 1 loops the sound. Without it a voice could finish its 0.1 s and free
    // itself, and the extra start below might succeed.
    for (int32_t i = 0; i < PSCREEN_SOUND_VOICES; ++i) voices.push_back(sound_start(sound, 256, 1));
    for (int32_t i = 0; i < PSCREEN_SOUND_VOICES; ++i) EXPECT_EQ(voices[i] >= 1 && voices[i] <= 16, true) << voices[i];
    EXPECT_EQ(sound_start(sound, 256, 0), 0);  // all sixteen loop
    EXPECT_NE(error().find("all 16 voices are busy"), std::string::npos);
    for (int32_t v : voices) sound_stop(v);
    // Voice 0, which a refused start returns, and a number past the last voice must be harmless to
    // stop.
    sound_stop(0);
    sound_stop(99);
    sound_free(sound);
    // Freeing a handle twice must do no harm, and the start after it shows that the freed handle
    // is no longer accepted.
    sound_free(sound);
    EXPECT_EQ(sound_start(sound, 256, 0), 0);
}

TEST_F(SoundApi, StreamRefusesBadFramesAndCountsWhatIsLeft) {
    // Four samples make four mono frames or two stereo ones.
    const int16_t frames[4] = {1, 2, 3, 4};
    EXPECT_EQ(sound_queue(nullptr, 4, 48000, 1), 1);
    EXPECT_EQ(sound_queue(frames, -1, 48000, 1), 1);
    EXPECT_EQ(sound_queue(frames, 4, 999, 1), 1);
    EXPECT_EQ(sound_queue(frames, 4, 384001, 1), 1);
    EXPECT_EQ(sound_queue(frames, 2, 48000, 3), 1);
    EXPECT_NE(error().find("3 channels"), std::string::npos);
    EXPECT_EQ(sound_queue(frames, 0, 48000, 2), 0);
    // A null pointer is accepted when the frame count is 0, since there is nothing to read.
    EXPECT_EQ(sound_queue(nullptr, 0, 48000, 2), 0);
    std::vector<int16_t> second(48000 * 2, 100);
    EXPECT_EQ(sound_queue(second.data(), 48000, 48000, 2), 0);
    // The count is in frames, not samples: one second of stereo is 96000 samples but at most 48000
    // frames waiting.
    EXPECT_GT(sound_queued(), 0);
    EXPECT_LE(sound_queued(), 48000);
    // More than the stream holds is refused whole.
    std::vector<int16_t> big(1 << 20, 0);
    // Each block is 1048576 mono frames, about 22 s at 48000 Hz, far more than can play during the
    // loop. It stops at the first refusal, so refused ends as exactly 1.
    int32_t refused = 0;
    for (int32_t i = 0; i < 20 && !refused; ++i) refused = sound_queue(big.data(), 1 << 20, 48000, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_NE(error().find("frames would be waiting"), std::string::npos) << error();
}

TEST_F(SoundApi, SpeakerPortReadsBackAndTheDeviceSaysNoneAndWhy) {
    // The mode byte selects timer 2 with the low byte first, so 0xA9 and then 0x04 form the
    // divisor 0x04A9, or 1193.
    port_out(PSCREEN_PORT_TIMER_MODE, 0xB6);
    port_out(PSCREEN_PORT_TIMER_2, 0xA9);  // 1193182 / 1193 = 1000 Hz
    port_out(PSCREEN_PORT_TIMER_2, 0x04);
    // The two lowest bits switch the speaker on: 0x4F sets both and 0x4C clears them, and the port
    // must read back the whole byte either way.
    port_out(PSCREEN_PORT_SPEAKER, 0x4F);
    EXPECT_EQ(port_in(PSCREEN_PORT_SPEAKER), 0x4F);
    port_out(PSCREEN_PORT_SPEAKER, 0x4C);
    EXPECT_EQ(port_in(PSCREEN_PORT_SPEAKER), 0x4C);
    // Where an earlier test of the same process opened sound before PSCREEN_AUDIO was set (the
    // Windows shards), another row may play; the silent row always says why.
    const std::string name = sound_device_name();
    EXPECT_FALSE(name.empty());
    // Tests for "none" as a prefix; the length check then requires more text after it, the reason.
    if (name.rfind("none", 0) == 0) {
        EXPECT_GT(name.size(), 6u) << name;
    }
    EXPECT_EQ(sound_underruns(), 0);
}

}  // namespace
