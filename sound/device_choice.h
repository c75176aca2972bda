// The choice of sound back end, and the row in use. Only the sound thread opens, writes and closes;
// name and underruns may be read from any thread once the open has ended.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

#include "sound/sound_driver.h"

namespace pscreen {

class DeviceChoice {
public:
    // Tries the rows in order (a row named by PSCREEN_AUDIO first) until one opens; the last does.
    void open(std::span<const SoundDriver* const> rows = sound_driver_list());
    // Settles on the last row, silent, for why.
    void open_silent(const std::string& why, std::span<const SoundDriver* const> rows = sound_driver_list()) {
        last_ = rows.back();
        settle(last_, nullptr, why);
    }
    // Plays a block; a device that is lost gives way to the last row, silent.
    void write(const int16_t* frames, int32_t count);
    // Writes pause until the next write (see SoundDriver::pause).
    void pause() {
        if (row_ && state_ && row_->pause) row_->pause(state_);
    }
    // The row is a record of time, never paused (see SoundDriver::records_time).
    bool records_time() const { return row_ && row_->records_time; }
    void close();
    const char* name() const { return name_.load(); }
    int32_t underruns() const { return underruns_.load(); }

private:
    void settle(const SoundDriver* row, void* state, const std::string& why);
    const SoundDriver* row_ = nullptr;
    const SoundDriver* last_ = nullptr;
    void* state_ = nullptr;
    std::string names_[2];  // the opened row's name, then the name after a loss
    std::atomic<const char*> name_{"none: not opened yet"};
    std::atomic<int32_t> underruns_{0};
    int32_t counted_before_ = 0;  // underruns of rows closed after a loss
};

}  // namespace pscreen
