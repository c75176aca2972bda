// A WAV file is a RIFF form of chunks: "fmt " says the encoding, "data" holds the frames. Chunks
// are read only within the bytes there are; every size is checked against them before it is used.
#include "sound/wav_reader.h"

#include <cstdio>
#include <cstring>

namespace pscreen {

namespace {

// Turns the bytes of a WAV file into 16-bit samples in one forward walk over its chunks. read_wav
// checks the header, passes the format chunk to read_format and, at the first data chunk, has
// convert fill the sound and stops there. The format must come before the data, since it gives the
// block size that turns bytes into frames. A failure at any step leaves its text in error and
// comes back as false.
constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
constexpr int32_t LOWEST_RATE = 1000;
constexpr int32_t HIGHEST_RATE = 384000;

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Little-endian; the top byte is widened to unsigned before the shift, as 0x80 or more shifted by
// 24 would not fit an int.
uint32_t u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

bool fault(std::string& error, const char* what) {
    error = what;
    return false;
}

struct Format {
    uint16_t tag = 0, channels = 0, bits = 0, block = 0;
    uint32_t rate = 0;
};

bool read_format(const uint8_t* p, uint32_t size, Format& f, std::string& error) {
    if (size < 16) return fault(error, "the format chunk is shorter than 16 bytes");
    f.tag = u16(p);
    f.channels = u16(p + 2);
    f.rate = u32(p + 4);
    f.block = u16(p + 12);
    f.bits = u16(p + 14);
    // The extensible form names its encoding by a GUID whose first two bytes are the format tag.
    if (f.tag == FORMAT_EXTENSIBLE) {
        if (size < 40) return fault(error, "the extensible format chunk is shorter than 40 bytes");
        // Replaces the tag, so the PCM check below covers both forms and its message names the
        // inner encoding.
        f.tag = u16(p + 24);
    }
    char what[128];
    if (f.tag != FORMAT_PCM) {
        std::snprintf(what, sizeof what, "encoding %u is not PCM (only 8- and 16-bit PCM is read)", f.tag);
        return fault(error, what);
    }
    if (f.bits != 8 && f.bits != 16) {
        std::snprintf(what, sizeof what, "%u bits a sample (only 8 and 16 are read)", f.bits);
        return fault(error, what);
    }
    if (f.channels != 1 && f.channels != 2) {
        std::snprintf(what, sizeof what, "%u channels (only mono and stereo are read)", f.channels);
        return fault(error, what);
    }
    if (f.rate < LOWEST_RATE || f.rate > HIGHEST_RATE) {
        std::snprintf(what, sizeof what, "a rate of %u frames a second (1000 to 384000 are read)", f.rate);
        return fault(error, what);
    }
    // Also keeps block from being 0, which read_wav divides by: 16-bit stereo needs 2 * 16 / 8 =
    // 4, and 8-bit mono, the smallest, 1.
    if (f.block != f.channels * f.bits / 8) return fault(error, "the block size does not match channels and bits");
    return true;
}

// 8-bit samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255 becomes 32512;
// 16-bit ones are already signed and keep their bits. The caller makes sure p holds frames * block
// bytes.
void convert(const uint8_t* p, size_t frames, const Format& f, SampledSound& sound) {
    const size_t count = frames * f.channels;
    sound.samples.resize(count);
    for (size_t i = 0; i < count; ++i)
        sound.samples[i] =
            f.bits == 8 ? static_cast<int16_t>((p[i] - 128) * 256) : static_cast<int16_t>(u16(p + 2 * i));
    sound.rate = static_cast<int32_t>(f.rate);
    sound.channels = f.channels;
}

}  // namespace

bool read_wav(const uint8_t* data, size_t size, SampledSound& sound, std::string& error) {
    sound = SampledSound{};
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return fault(error, "not a WAV file (no RIFF WAVE header)");
    Format format;
    bool have_format = false;
    size_t at = 12;
    // at can end one past size when an odd last chunk lacks its padding byte, so it is compared
    // first; size - at would wrap around otherwise.
    while (at < size && size - at >= 8) {
        const uint8_t* chunk = data + at;
        const uint32_t chunk_size = u32(chunk + 4);
        const size_t room = size - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunk_size > room) return fault(error, "the format chunk runs past the end of the file");
            if (!read_format(chunk + 8, chunk_size, format, error)) return false;
            have_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!have_format) return fault(error, "the data chunk comes before the format chunk");
            if (chunk_size > room) return fault(error, "the data chunk claims more bytes than the file holds");
            // The division drops an incomplete last frame: 10 bytes in blocks of 4 give 2 frames.
            convert(chunk + 8, chunk_size / format.block, format, sound);
            return true;
        }
        // Ends the walk at a cut-off chunk of another kind, which is then reported as the chunk
        // still missing.
        if (chunk_size > room) break;
        at += 8 + static_cast<size_t>(chunk_size) + (chunk_size & 1);  // chunks are padded to even sizes
    }
    return fault(error, have_format ? "no data chunk" : "no format chunk");
}

}  // namespace pscreen
