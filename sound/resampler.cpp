// Each output frame n sits at input position n x rate / MIX_RATE, kept as an exact fraction. The
// filter is a sinc of 32 taps under a Blackman window, tabled at 256 phases between two input
// frames and interpolated between neighbouring phases. Equal rates copy the frames unchanged.
#include "sound/resampler.h"

#include <algorithm>
#include <cmath>

#include "sound/mix_format.h"

namespace pscreen {

namespace {
constexpr int32_t TAPS = 32;  // input frames each output frame is made of, half before, half after
constexpr int32_t HALF = TAPS / 2;
constexpr int32_t PHASES = 256;
constexpr double PI = 3.14159265358979323846;

int16_t clamp16(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -32768.0f, 32767.0f))); }
}  // namespace

Resampler::Resampler(int32_t rate, int32_t channels) : rate_(rate), channels_(channels) {
    if (rate_ == MIX_RATE) return;
    // Cut-off at the lower Nyquist frequency, a little below it for the filter's transition band.
    const double cutoff = 0.92 * std::min(1.0, double{MIX_RATE} / rate_);
    kernel_.resize((PHASES + 1) * TAPS);
    for (int32_t phase = 0; phase <= PHASES; ++phase) {
        const double frac = double(phase) / PHASES;
        double sum = 0;
        for (int32_t t = 0; t < TAPS; ++t) {
            const double x = (t - HALF + 1) - frac;  // distance of tap t from the output position
            const double w = 0.42 + 0.5 * std::cos(PI * x / HALF) + 0.08 * std::cos(2 * PI * x / HALF);
            const double s = x == 0 ? 1.0 : std::sin(PI * cutoff * x) / (PI * cutoff * x);
            const double k = std::abs(x) >= HALF ? 0.0 : cutoff * s * w;
            kernel_[phase * TAPS + t] = static_cast<float>(k);
            sum += k;
        }
        for (int32_t t = 0; t < TAPS; ++t)
            kernel_[phase * TAPS + t] = static_cast<float>(kernel_[phase * TAPS + t] / sum);
    }
    history_.assign(2 * (HALF - 1), 0.0f);  // silence before the first frame
    base_ = -(HALF - 1);
}

void Resampler::push(const int16_t* frames, int64_t count, std::vector<int16_t>& out) {
    if (rate_ == MIX_RATE) {
        for (int64_t i = 0; i < count; ++i) {
            const int16_t left = frames[i * channels_];
            out.push_back(left);
            out.push_back(channels_ == 2 ? frames[i * channels_ + 1] : left);
        }
        return;
    }
    for (int64_t i = 0; i < count; ++i) {
        const float left = frames[i * channels_];
        history_.push_back(left);
        history_.push_back(channels_ == 2 ? float(frames[i * channels_ + 1]) : left);
    }
    emit(out, base_ + static_cast<int64_t>(history_.size() / 2));
}

void Resampler::finish(std::vector<int16_t>& out) {
    if (rate_ == MIX_RATE) return;
    const int64_t end = base_ + static_cast<int64_t>(history_.size() / 2);
    // The last output frames are those whose position lies before the input's end.
    history_.resize(history_.size() + 2 * HALF, 0.0f);
    emit(out, end + HALF);
    history_.assign(2 * (HALF - 1), 0.0f);
    base_ = end - (HALF - 1);
}

// Makes every output frame whose taps lie below input frame available, then drops the history
// no later frame needs.
void Resampler::emit(std::vector<int16_t>& out, int64_t available) {
    for (;;) {
        const int64_t scaled = next_output_ * rate_;
        const int64_t whole = scaled / MIX_RATE;  // the input frame at or before the position
        const int64_t first = whole - (HALF - 1);
        if (first + TAPS > available) break;
        const double where = double(scaled % MIX_RATE) / MIX_RATE * PHASES;
        const int32_t phase = static_cast<int32_t>(where);
        const float mix = static_cast<float>(where - phase);
        const float* k0 = &kernel_[phase * TAPS];
        const float* k1 = k0 + TAPS;
        const float* h = &history_[2 * (first - base_)];
        float left = 0, right = 0;
        for (int32_t t = 0; t < TAPS; ++t) {
            const float k = k0[t] + (k1[t] - k0[t]) * mix;
            left += k * h[2 * t];
            right += k * h[2 * t + 1];
        }
        out.push_back(clamp16(left));
        out.push_back(clamp16(right));
        ++next_output_;
    }
    const int64_t keep_from = (next_output_ * rate_) / MIX_RATE - (HALF - 1);
    if (keep_from > base_) {
        const int64_t drop = std::min<int64_t>(keep_from - base_, static_cast<int64_t>(history_.size() / 2));
        history_.erase(history_.begin(), history_.begin() + 2 * drop);
        base_ += drop;
    }
}

}  // namespace pscreen
