// Rate conversion of 16-bit frames to the mix's rate and stereo, by a windowed-sinc filter whose
// cut-off follows the lower of the two rates, so nothing above it folds back into what is heard.
#pragma once

#include <cstdint>
#include <vector>

namespace pscreen {

class Resampler {
public:
    // From rate frames a second of channels (1 or 2) to MIX_RATE stereo.
    Resampler(int32_t rate, int32_t channels);
    // Takes count frames and appends the stereo frames they complete to out (interleaved).
    void push(const int16_t* frames, int64_t count, std::vector<int16_t>& out);
    // Appends the frames still held back for the filter's look-ahead, as if silence followed.
    void finish(std::vector<int16_t>& out);
    int32_t rate() const { return rate_; }
    int32_t channels() const { return channels_; }

private:
    void emit(std::vector<int16_t>& out, int64_t available);
    int32_t rate_, channels_;
    std::vector<float> kernel_;   // PHASES + 1 rows of TAPS
    std::vector<float> history_;  // stereo input frames not yet dropped, from index base_
    int64_t base_ = 0;            // input frame number of history_[0]
    int64_t next_output_ = 0;     // output frame number to make next
};

}  // namespace pscreen
