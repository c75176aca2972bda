// Mixing in 32-bit sums, clamped to 16 bits once at the end. A square wave of frequency f at rate
// R is high at frame n when floor(2 n f / R) is even: the phase counts in integers, so a tone
// of any length keeps its exact frequency.
#include "sound/mixer.h"

#include <algorithm>

namespace pscreen {

namespace {
constexpr int64_t PHASE_WRAP = int64_t{MIX_RATE} * 1000;  // one half period at 1 mHz
}  // namespace

// With a 1000 Hz tone, each frame adds 2,000,000 to the phase, which reaches PHASE_WRAP after 24
// frames: 24 high, then 24 low, a period of 48 frames.
int32_t Mixer::Square::next() {
    // At half the rate or above a square wave cannot be drawn: it stays silent.
    if (frequency_mhz <= 0 || 2 * frequency_mhz >= PHASE_WRAP) return 0;
    const int32_t value = high ? TONE_AMPLITUDE : -TONE_AMPLITUDE;
    phase += 2 * frequency_mhz;
    // One subtraction is enough, since the guard above keeps the step below PHASE_WRAP; the
    // remainder carries over, so rounding never builds up.
    if (phase >= PHASE_WRAP) {
        phase -= PHASE_WRAP;
        high = !high;
    }
    return value;
}

void Mixer::add_tones(const std::vector<Tone>& tones) {
    for (const Tone& t : tones) {
        // Only a tone that becomes the front starts the wave here; render_tones restarts it for
        // the later ones as they come up.
        if (tones_.empty()) tone_wave_.restart(t.frequency_mhz);
        tones_.push_back(t);
    }
}

void Mixer::quiet() {
    // Dropped tones count as finished, the one partly played included, so a count of tones added
    // still balances.
    finished_.tones += static_cast<int64_t>(tones_.size());
    tones_.clear();
    tone_done_ = 0;
    speaker_.restart(0);
}

void Mixer::set_speaker(int64_t frequency_mhz) {
    // Setting the same frequency again keeps the phase, so the wave runs on without a jump.
    if (frequency_mhz != speaker_.frequency_mhz) speaker_.restart(frequency_mhz);
}

void Mixer::start_voice(int32_t voice, SoundRef sound, int32_t volume, bool loop) {
    if (voice < 0 || voice >= MIX_VOICES) return;
    // Whatever the voice was playing is replaced and its reference let go, with no bit set in
    // finished_.voices.
    voices_[voice] = Voice{std::move(sound), 0, volume, loop};
}

bool Mixer::stop_voice(int32_t voice) {
    if (voice < 0 || voice >= MIX_VOICES || !voices_[voice].sound) return false;
    voices_[voice] = Voice{};
    return true;
}

void Mixer::append_stream(std::vector<int16_t>&& frames) {
    // render_stream reads the front chunk before it checks the length, so an empty one must not
    // get in.
    if (!frames.empty()) stream_.push_back(std::move(frames));
}

void Mixer::clear_stream() {
    for (const auto& chunk : stream_) finished_.stream_frames += static_cast<int64_t>(chunk.size() / 2);
    // The front chunk's played frames were counted by render_stream already. With two chunks of
    // 480 and stream_at_ at 100, this adds 960 - 100 = 860.
    finished_.stream_frames -= static_cast<int64_t>(stream_at_);
    stream_.clear();
    stream_at_ = 0;
}

bool Mixer::silent() const {
    if (!tones_.empty() || speaker_.frequency_mhz != 0 || !stream_.empty()) return false;
    for (const Voice& v : voices_)
        if (v.sound) return false;
    return true;
}

Mixer::Finished Mixer::take_finished() {
    const Finished f = finished_;
    finished_ = Finished{};
    return f;
}

void Mixer::render_tones(int32_t* mix, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // A loop, because tones of zero frames may follow one another.
        while (!tones_.empty() && tone_done_ >= tones_.front().frames) {
            tones_.pop_front();
            tone_done_ = 0;
            ++finished_.tones;
            if (!tones_.empty()) tone_wave_.restart(tones_.front().frequency_mhz);
        }
        int32_t v = speaker_.next();
        if (!tones_.empty()) {
            v += tone_wave_.next();
            ++tone_done_;
        }
        mix[2 * i] += v;
        mix[2 * i + 1] += v;
    }
    // A tone that ends with the block counts as played now, not a block later.
    while (!tones_.empty() && tone_done_ >= tones_.front().frames) {
        tones_.pop_front();
        tone_done_ = 0;
        ++finished_.tones;
        if (!tones_.empty()) tone_wave_.restart(tones_.front().frequency_mhz);
    }
}

void Mixer::render_voice(Voice& voice, int32_t index, int32_t* mix, int32_t count) {
    const std::vector<int16_t>& frames = voice.sound->frames;
    const size_t length = frames.size() / 2;
    for (int32_t i = 0; i < count; ++i) {
        if (voice.at >= length) {
            if (!voice.loop || length == 0) {
                // This may free the sound that frames refers to, so nothing may read frames
                // afterwards.
                voice = Voice{};
                finished_.voices |= 1u << index;
                return;
            }
            voice.at = 0;
        }
        // Volume 256 leaves a sample as it is; at 128 a sample of 1000 adds 500.
        mix[2 * i] += frames[2 * voice.at] * voice.volume / 256;
        mix[2 * i + 1] += frames[2 * voice.at + 1] * voice.volume / 256;
        ++voice.at;
    }
    // A sound of exactly count frames is reported with this block and not the next; a looping one
    // wraps on the next call.
    if (voice.at >= length && !voice.loop) {
        voice = Voice{};
        finished_.voices |= 1u << index;
    }
}

void Mixer::render_stream(int32_t* mix, int32_t count) {
    for (int32_t i = 0; i < count && !stream_.empty(); ++i) {
        const std::vector<int16_t>& chunk = stream_.front();
        mix[2 * i] += chunk[2 * stream_at_];
        mix[2 * i + 1] += chunk[2 * stream_at_ + 1];
        ++finished_.stream_frames;
        if (++stream_at_ == chunk.size() / 2) {
            stream_.pop_front();
            stream_at_ = 0;
        }
    }
}

void Mixer::render(int16_t* out, int32_t count) {
    mix_.assign(static_cast<size_t>(count) * 2, 0);
    render_tones(mix_.data(), count);
    for (int32_t v = 0; v < MIX_VOICES; ++v)
        if (voices_[v].sound) render_voice(voices_[v], v, mix_.data(), count);
    render_stream(mix_.data(), count);
    for (size_t i = 0; i < mix_.size(); ++i) out[i] = static_cast<int16_t>(std::clamp(mix_[i], -32768, 32767));
}

}  // namespace pscreen
