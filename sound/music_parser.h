// BASIC's music macro language, turned into tones and rests of the mix's rate.
#pragma once

#include <string>
#include <vector>

#include "sound/mix_format.h"

namespace pscreen {

// What carries over from one music string to the next.
struct MusicState {
    int32_t octave = 4;
    int32_t length = 4;            // 1 a whole note, 4 a quarter
    int32_t tempo = 120;           // quarter notes a minute
    int32_t sounding_eighths = 7;  // of each note's time: 8 legato, 7 normal, 6 staccato
    bool foreground = true;
};

// Appends the string's tones to tones and updates state; on a fault changes neither, and error
// names the fault and its position (counted from 1).
bool parse_music(const char* text, MusicState& state, std::vector<Tone>& tones, std::string& error);

// The frequency of note number n (1 to 84; 46 is the A of 440 Hz) in thousandths of a hertz.
int64_t note_frequency_mhz(int32_t note);

}  // namespace pscreen
