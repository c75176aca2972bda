// The choice loop names no back end: it walks the platform's rows, puts the one PSCREEN_AUDIO
// names first, tries a row that needs an environment variable only when that is set (and then no
// other but the last), and collects each refusal for the name of the last row.
#include "sound/device_choice.h"

#include <cstdlib>
#include <vector>

#include "pscreen/sound.h"
#include "sound/mix_format.h"

namespace pscreen {

namespace {

bool same_name(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const char ca = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
        const char cb = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (ca != cb) return false;
        if (!ca) return true;
    }
}

bool env_set(const char* name) {
    const char* v = name ? std::getenv(name) : nullptr;
    return v && *v;
}

// The rows in the order they are tried.
std::vector<const SoundDriver*> order(std::span<const SoundDriver* const> rows) {
    std::vector<const SoundDriver*> tried;
    for (const SoundDriver* row : rows.first(rows.size() - 1))
        if (row->only_with_env && env_set(row->only_with_env)) return {row, rows.back()};
    const char* asked = std::getenv(PSCREEN_AUDIO_ENV);
    if (asked && *asked)
        for (const SoundDriver* row : rows)
            if (same_name(row->name, asked)) tried.push_back(row);
    for (const SoundDriver* row : rows)
        if (!row->only_with_env && (tried.empty() || row != tried.front())) tried.push_back(row);
    return tried;
}

}  // namespace

void DeviceChoice::open(std::span<const SoundDriver* const> rows) {
    last_ = rows.back();
    std::string why;
    for (const SoundDriver* row : order(rows)) {
        std::string reason;
        void* state = row->open(DEVICE_BUFFER_FRAMES, reason);
        if (state) return settle(row, state, why);
        why += (why.empty() ? "" : "; ") + std::string(row->name) + ": " + (reason.empty() ? "refused" : reason);
    }
    settle(last_, nullptr, why);
}

void DeviceChoice::settle(const SoundDriver* row, void* state, const std::string& why) {
    row_ = row;
    state_ = state;
    if (!state_ && row_->open) {
        std::string unused;
        state_ = row_->open(DEVICE_BUFFER_FRAMES, unused);
    }
    std::string& name = names_[name_.load() == names_[0].c_str() ? 1 : 0];
    name = row_ == last_ ? std::string(row_->name) + ": " + (why.empty() ? "asked for by " PSCREEN_AUDIO_ENV : why)
                         : row_->name;
    name_.store(name.c_str());
}

void DeviceChoice::write(const int16_t* frames, int32_t count) {
    if (!row_ || !state_) return;
    if (!row_->write(state_, frames, count)) {
        // The device is gone: keep time on the silent row rather than end the sound thread.
        const std::string lost = std::string(row_->name) + ": the device was lost";
        counted_before_ += row_->underruns ? row_->underruns(state_) : 0;
        row_->close(state_);
        settle(last_, nullptr, lost);
        return;
    }
    if (row_->underruns) underruns_.store(counted_before_ + row_->underruns(state_));
}

void DeviceChoice::close() {
    if (row_ && state_) row_->close(state_);
    state_ = nullptr;
}

}  // namespace pscreen
