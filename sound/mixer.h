// The mix: the tone queue, the speaker, the voices and the stream, summed frame by frame. It
// belongs to one thread at a time (the sound thread, or a test) and takes no lock.
#pragma once

#include <cstdint>
#include <deque>
#include <atomic>
#include <utility>
#include <vector>

#include "sound/mix_format.h"

namespace pscreen {

// A sound ready to mix: stereo frames at MIX_RATE.
struct MixSound {
    std::vector<int16_t> frames;  // interleaved left, right
};

// A counted reference to a sound, shared by the program's table and the voices playing it; the
// last one to let go frees it. (Not std::shared_ptr: its control block's type information is
// shared with other libraries' copies, which the prelinked static library cannot keep apart.)
class SoundRef {
public:
    SoundRef() = default;
    static SoundRef make() {
        SoundRef r;
        r.block_ = new Block;
        return r;
    }
    SoundRef(const SoundRef& other) : block_(other.block_) {
        if (block_) block_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    SoundRef(SoundRef&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    SoundRef& operator=(SoundRef other) noexcept {
        std::swap(block_, other.block_);
        return *this;
    }
    ~SoundRef() {
        if (block_ && block_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block_;
    }
    MixSound* operator->() const { return &block_->sound; }
    MixSound& operator*() const { return block_->sound; }
    explicit operator bool() const { return block_ != nullptr; }

private:
    struct Block {
        MixSound sound;
        std::atomic<int32_t> refs{1};
    };
    Block* block_ = nullptr;
};

inline constexpr int32_t MIX_VOICES = 16;

class Mixer {
public:
    void add_tones(const std::vector<Tone>& tones);
    // Drops the tones playing and waiting and silences the speaker.
    void quiet();
    // The speaker's square wave at frequency_mhz; 0 silences it.
    void set_speaker(int64_t frequency_mhz);
    void start_voice(int32_t voice, SoundRef sound, int32_t volume, bool loop);
    // False when the voice was idle already.
    bool stop_voice(int32_t voice);
    void append_stream(std::vector<int16_t>&& frames);
    void clear_stream();
    // Mixes count stereo frames into out.
    void render(int16_t* out, int32_t count);

    // What render has finished since the last call to take_finished: tones (rests too), stream
    // frames, and a bit for each voice that ended by itself.
    struct Finished {
        int64_t tones = 0;
        int64_t stream_frames = 0;
        uint32_t voices = 0;
    };
    Finished take_finished();
    int64_t waiting_tones() const { return static_cast<int64_t>(tones_.size()); }
    // Nothing left to play: no tone or rest, no speaker, no voice and no stream; render makes
    // silence until something is added.
    bool silent() const;

private:
    struct Square {
        int64_t frequency_mhz = 0;
        int64_t phase = 0;  // in units of 1/(MIX_RATE x 1000) of a second, times 2 x frequency
        bool high = true;
        void restart(int64_t f) { *this = Square{f, 0, true}; }
        int32_t next();
    };
    struct Voice {
        SoundRef sound;
        size_t at = 0;  // frame
        int32_t volume = 0;
        bool loop = false;
    };
    void render_tones(int32_t* mix, int32_t count);
    void render_voice(Voice& voice, int32_t index, int32_t* mix, int32_t count);
    void render_stream(int32_t* mix, int32_t count);

    std::deque<Tone> tones_;
    int64_t tone_done_ = 0;  // frames of the front tone played
    Square tone_wave_, speaker_;
    Voice voices_[MIX_VOICES];
    std::deque<std::vector<int16_t>> stream_;
    size_t stream_at_ = 0;  // frame within the front chunk
    Finished finished_;
    std::vector<int32_t> mix_;
};

}  // namespace pscreen
