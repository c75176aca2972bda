// The headless row: every mixed frame goes to the WAV file named by PSCREEN_AUDIO_FILE, just as a
// device would have played it, paced by the clock. The header's sizes are brought up to date every
// second and at the close, so the file is whole even if the program is killed. The file is a
// record of time: the sound thread never pauses it, so its silences are in it too.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pscreen/sound.h"
#include "sound/mix_format.h"
#include "sound/sound_driver.h"

namespace pscreen {

namespace {

struct FileState {
    std::FILE* file;
    uint32_t data_bytes;
    uint32_t since_header;  // frames written since the sizes were last brought up to date
    bool full;              // the data chunk reached its 4 GB limit
};

void put_u32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put_u16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

bool write_header(FileState& s) {
    uint8_t h[44];
    std::memcpy(h, "RIFF", 4);
    put_u32(h + 4, 36 + s.data_bytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put_u32(h + 16, 16);
    put_u16(h + 20, 1);
    put_u16(h + 22, MIX_CHANNELS);
    put_u32(h + 24, MIX_RATE);
    put_u32(h + 28, MIX_RATE * MIX_CHANNELS * 2);
    put_u16(h + 32, MIX_CHANNELS * 2);
    put_u16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put_u32(h + 40, s.data_bytes);
    const long end = std::ftell(s.file);
    if (std::fseek(s.file, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, s.file) != sizeof h) return false;
    if (end > 0 && std::fseek(s.file, end, SEEK_SET) != 0) return false;
    return std::fflush(s.file) == 0;
}

void* file_open(int32_t, std::string& why) {
    const char* path = std::getenv(PSCREEN_AUDIO_FILE_ENV);
    std::FILE* file = path && *path ? std::fopen(path, "wb") : nullptr;
    if (!file) {
        why = std::string("cannot write ") + (path ? path : "") + ": " + std::strerror(errno);
        return nullptr;
    }
    auto* s = new FileState{file, 0, 0, false};
    if (!write_header(*s)) {
        why = std::string("cannot write ") + path;
        std::fclose(file);
        delete s;
        return nullptr;
    }
    return s;
}

bool file_write(void* state, const int16_t* frames, int32_t count) {
    auto& s = *static_cast<FileState*>(state);
    const uint32_t bytes = static_cast<uint32_t>(count) * MIX_CHANNELS * 2;
    if (s.full || s.data_bytes > 0xFFFFFFFFu - 44 - bytes) {
        s.full = true;  // a WAV file holds no more: the rest is played nowhere
        return true;
    }
    uint8_t buffer[MIX_BLOCK_FRAMES * MIX_CHANNELS * 2];
    for (int32_t done = 0; done < count;) {
        const int32_t n = count - done < MIX_BLOCK_FRAMES ? count - done : MIX_BLOCK_FRAMES;
        for (int32_t i = 0; i < n * MIX_CHANNELS; ++i)
            put_u16(buffer + 2 * i, static_cast<uint16_t>(frames[done * MIX_CHANNELS + i]));
        if (std::fwrite(buffer, 1, static_cast<size_t>(n) * MIX_CHANNELS * 2, s.file) !=
            static_cast<size_t>(n) * MIX_CHANNELS * 2)
            return false;
        done += n;
    }
    s.data_bytes += bytes;
    s.since_header += static_cast<uint32_t>(count);
    if (s.since_header >= static_cast<uint32_t>(MIX_RATE)) {
        s.since_header = 0;
        return write_header(s);
    }
    return true;
}

void file_close(void* state) {
    auto* s = static_cast<FileState*>(state);
    write_header(*s);
    std::fclose(s->file);
    delete s;
}

}  // namespace

const SoundDriver FILE_SOUND_DRIVER = {
    .name = "file",
    .only_with_env = PSCREEN_AUDIO_FILE_ENV,
    .open = file_open,
    .write = file_write,
    .underruns = nullptr,
    .pause = nullptr,
    .records_time = true,
    .close = file_close,
};

}  // namespace pscreen
