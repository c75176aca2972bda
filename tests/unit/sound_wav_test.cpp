// WAV files read as their header says, and every lying, truncated or foreign one refused with a
// reason and an empty sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/wav_reader.h"

namespace {

// Low byte first, as RIFF stores its numbers. Bits above the lower 16 are dropped.
void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// The low half goes first: 22050, or 0x5622, becomes 22 56 00 00.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// Copies exactly four characters without the terminator, so a shorter name needs its space, as in
// "fmt ".
void tag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

// Builds a WAV file field by field. The defaults describe a good one, and bytes() writes the
// fields without checking them, so a test makes a false header by changing a single field.
struct Wav {
    uint16_t format = 1, channels = 1, bits = 16;
    uint32_t rate = 22050;
    std::vector<uint8_t> data;
    bool extensible = false;
    uint32_t fmt_size = 16, data_size_claim = 0xFFFFFFFF;  // 0xFFFFFFFF: the real size
    bool extra_chunk = false;

    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> b;
        tag(b, "RIFF");
        // The RIFF size stays 0 even in the files that must be read, so the reader may not depend
        // on it.
        put32(b, 0);
        tag(b, "WAVE");
        if (extra_chunk) {  // an odd-sized chunk before the others, with its pad byte
            tag(b, "LIST");
            put32(b, 3);
            b.insert(b.end(), {'a', 'b', 'c', 0});
        }
        tag(b, "fmt ");
        // fmt_size changes only the claim: the 16 bytes of the plain format are written either
        // way. The extensible form adds 24 bytes: 2 for the extension's size and the 22 it counts.
        put32(b, extensible ? 40 : fmt_size);
        put16(b, extensible ? 0xFFFE : format);
        put16(b, channels);
        put32(b, rate);
        put32(b, rate * channels * bits / 8);
        put16(b, static_cast<uint16_t>(channels * bits / 8));
        put16(b, bits);
        if (extensible) {
            put16(b, 22);
            put16(b, bits);
            put32(b, 3);
            put16(b, format);  // the GUID's first bytes: the format
            b.resize(b.size() + 14, 0);
        }
        tag(b, "data");
        put32(b, data_size_claim == 0xFFFFFFFF ? static_cast<uint32_t>(data.size()) : data_size_claim);
        b.insert(b.end(), data.begin(), data.end());
        return b;
    }
};

TEST(SoundWav, ReadsEightAndSixteenBitsMonoAndStereo) {
    Wav w;
    // Little-endian pairs: 01 00 is 1, FF 7F is 32767 and 00 80 is -32768.
    w.data = {0x01, 0x00, 0xFF, 0x7F, 0x00, 0x80};
    pscreen::SampledSound s;
    std::string error;
    std::vector<uint8_t> b = w.bytes();
    ASSERT_TRUE(pscreen::read_wav(b.data(), b.size(), s, error)) << error;
    EXPECT_EQ(s.rate, 22050);
    EXPECT_EQ(s.channels, 1);
    EXPECT_EQ(s.samples, (std::vector<int16_t>{1, 32767, -32768}));
    w.bits = 8;
    w.channels = 2;
    w.extensible = true;
    w.extra_chunk = true;
    w.data = {0, 128, 255, 129, 7};  // the odd last byte is half a frame: dropped
    b = w.bytes();
    ASSERT_TRUE(pscreen::read_wav(b.data(), b.size(), s, error)) << error;
    EXPECT_EQ(s.channels, 2);
    // Eight-bit samples are unsigned with silence at 128, so each becomes (b - 128) * 256: 0 gives
    // -32768 and 129 gives 256. The samples of the first read must be gone, as s is used again.
    EXPECT_EQ(s.samples, (std::vector<int16_t>{-32768, 0, 127 * 256, 256}));
}

TEST(SoundWav, RefusesLyingTruncatedAndForeignFiles) {
    struct Case {
        const char* what;
        Wav wav;
        size_t cut;  // bytes taken off the end
        const char* error;
    };
    Wav base;
    // With 100 data bytes the file is 12 + 24 + 8 + 100 = 144 bytes long; the cuts below are
    // worked out from that.
    base.data.assign(100, 1);
    std::vector<Case> cases;
    // Each case starts from a fresh copy of base, so a change never reaches the next one.
    auto with = [&](const char* what, auto change, size_t cut, const char* error) {
        Wav w = base;
        change(w);
        cases.push_back({what, w, cut, error});
    };
    with("float", [](Wav& w) { w.format = 3; w.bits = 32; }, 0, "encoding 3 is not PCM");
    // The format field says 0xFFFE here, so the 3 in the error has to come from the GUID.
    with("extensible float", [](Wav& w) { w.format = 3; w.extensible = true; }, 0, "encoding 3 is not PCM");
    with("24 bits", [](Wav& w) { w.bits = 24; }, 0, "24 bits a sample");
    with("six channels", [](Wav& w) { w.channels = 6; }, 0, "6 channels");
    with("rate 0", [](Wav& w) { w.rate = 0; }, 0, "a rate of 0");
    with("huge rate", [](Wav& w) { w.rate = 4000000000u; }, 0, "a rate of 4000000000");
    with("data past the end", [](Wav& w) { w.data_size_claim = 1000; }, 0, "claims more bytes");
    // The data starts at byte 44, and 44 + 0xFFFFFFF0 wraps to 28 in 32 bits, which would seem to
    // fit in the file.
    with("data size 4 GB", [](Wav& w) { w.data_size_claim = 0xFFFFFFF0u; }, 0, "claims more bytes");
    with("truncated data", [](Wav&) {}, 10, "claims more bytes");
    with("short format", [](Wav& w) { w.fmt_size = 8; }, 0, "shorter than 16 bytes");
    // Without data the file ends in the 8-byte header of the data chunk, and the cut removes just
    // that.
    with("no data", [](Wav& w) { w.data.clear(); }, 8, "no data chunk");
    with("only the header", [](Wav&) {}, 144 - 12, "no format chunk");
    with("half a header", [](Wav&) {}, 144 - 6, "not a WAV file");
    for (const Case& c : cases) {
        std::vector<uint8_t> b = c.wav.bytes();
        // Keeps the unsigned subtraction below from wrapping.
        ASSERT_LE(c.cut, b.size()) << c.what;
        b.resize(b.size() - c.cut);
        pscreen::SampledSound s;
        // A mark that a refused read must reset to 0.
        s.rate = 5;
        std::string error;
        EXPECT_FALSE(pscreen::read_wav(b.data(), b.size(), s, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(s.samples.empty()) << c.what;
        EXPECT_EQ(s.rate, 0) << c.what;
    }
}

}  // namespace
