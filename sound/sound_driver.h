// The interface every sound back end fills: one constant row of this table and one state record
// of its own. The sound thread opens a row, hands it mixed blocks, and closes it; a row never sees
// the mixer or the program's calls. The format is always MIX_RATE frames a second of interleaved
// 16-bit stereo (sound/mix_format.h): a row whose device wants another converts, or asks its
// library to.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pscreen {

struct SoundDriver {
    // The name sound_device_name() reports and PSCREEN_AUDIO selects by.
    const char* name;
    // Capability: the environment variable that must be set for this row to be tried at all
    // (nullptr: always tried); when it is set, no other row but the last is tried.
    const char* only_with_env;
    // Opens the device for about buffer_frames of buffering; returns the row's state, or nullptr
    // with why filled in. Called on the sound thread.
    void* (*open)(int32_t buffer_frames, std::string& why);
    // Plays count frames, waiting while the device's buffer is full: that wait paces the sound
    // thread (a row that never waits is paced by the clock instead). A row that finds its device
    // drained plays silence and counts it. False: the device is lost. Called on the sound thread.
    bool (*write)(void* state, const int16_t* frames, int32_t count);
    // Underruns counted since the open; nullptr when the row cannot run dry (a file).
    int32_t (*underruns)(void* state);
    // Writes pause: nothing has been mixed but silence for longer than the device holds, and the
    // sound thread sleeps until a sound comes; the next write resumes. The row stops or marks its
    // device so that the pause counts no underrun. nullptr: the row needs nothing. Called on the
    // sound thread.
    void (*pause)(void* state);
    // Capability: the row is a record of time, its silences included (a file): the sound thread
    // never pauses it, and writes silence while nothing plays.
    bool records_time;
    // Lets what the device holds play out (for at most about a second), then closes and frees
    // state. Called on the sound thread.
    void (*close)(void* state);
};

// The rows tried in order on this platform; the last one always opens.
std::span<const SoundDriver* const> sound_driver_list();

// The rows every platform has: the WAV file of PSCREEN_AUDIO_FILE and the silent one.
extern const SoundDriver FILE_SOUND_DRIVER;
extern const SoundDriver NONE_SOUND_DRIVER;

}  // namespace pscreen
