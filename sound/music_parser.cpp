// The music macro language of BASIC's PLAY statement, read as its manuals describe it: octaves 0
// to 6 run from C to B and octave 3 starts at middle C; a note lasts 4 / length quarter notes of
// 60 / tempo seconds, each dot making it 3/2 as long; a note sounds 7/8 (normal), 3/4 (staccato)
// or all (legato) of that time and is silent for the rest. A string with a fault queues nothing.
#include "sound/music_parser.h"

#include <cmath>
#include <cstdio>

namespace pscreen {

namespace {

constexpr int32_t MAX_DOTS = 8;
// Semitones of C, D, E, F, G, A, B above C.
constexpr int32_t NOTE_STEPS[7] = {9, 11, 0, 2, 4, 5, 7};  // indexed from 'A'

struct Reader {
    const char* text;
    size_t at = 0;
    std::string error;

    char peek() {
        while (text[at] == ' ' || text[at] == '\t' || text[at] == ';') ++at;
        const char c = text[at];
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    char take() {
        const char c = peek();
        if (c) ++at;
        return c;
    }
    bool fail(size_t position, const char* what) {
        char line[160];
        std::snprintf(line, sizeof line, "music string: %s at position %zu", what, position + 1);
        error = line;
        return false;
    }
    // A number of at most five digits, or -1 when none follows.
    int32_t number() {
        if (peek() < '0' || peek() > '9') return -1;
        int32_t value = 0;
        for (int digits = 0; text[at] >= '0' && text[at] <= '9'; ++at, ++digits)
            value = digits < 5 ? value * 10 + (text[at] - '0') : 100000;
        return value;
    }
    // A number that must follow command, within low..high.
    bool argument(const char* command, int32_t low, int32_t high, int32_t& value) {
        const size_t position = at;
        value = number();
        char what[96];
        if (value < 0) {
            std::snprintf(what, sizeof what, "a number must follow %s", command);
            return fail(position, what);
        }
        if (value < low || value > high) {
            std::snprintf(what, sizeof what, "%s takes %d to %d", command, low, high);
            return fail(position, what);
        }
        return true;
    }
    bool dots(int32_t& count) {
        count = 0;
        while (peek() == '.') {
            if (++count > MAX_DOTS) return fail(at, "more than 8 dots");
            ++at;
        }
        return true;
    }
};

// Frames of a note of length (1 to 64) with dots at tempo: 240 / (length x tempo) seconds x 1.5^dots.
int64_t note_frames(int32_t length, int32_t dots, int32_t tempo) {
    int64_t numerator = int64_t{MIX_RATE} * 240, denominator = int64_t{length} * tempo;
    for (int32_t i = 0; i < dots; ++i) {
        numerator *= 3;
        denominator *= 2;
    }
    return numerator / denominator;
}

void add(std::vector<Tone>& tones, int64_t frequency_mhz, int64_t frames) {
    if (frames > 0) tones.push_back({frequency_mhz, frames});
}

// A note (0 a rest) of the given length and dots, split into its sounding part and its silence.
void add_note(std::vector<Tone>& tones, const MusicState& state, int32_t note, int32_t length, int32_t dots) {
    const int64_t frames = note_frames(length, dots, state.tempo);
    if (note == 0) return add(tones, 0, frames);
    const int64_t sounding = frames * state.sounding_eighths / 8;
    add(tones, note_frequency_mhz(note), sounding);
    add(tones, 0, frames - sounding);
}

// A letter note with its sharp or flat, length and dots.
bool letter_note(Reader& in, char letter, MusicState& state, std::vector<Tone>& tones) {
    const size_t position = in.at - 1;
    int32_t step = NOTE_STEPS[letter - 'A'];
    const char sign = in.peek();
    if (sign == '#' || sign == '+' || sign == '-') {
        ++in.at;
        // Only a black key of the piano can be named so: no sharp on E or B, no flat on C or F.
        const bool sharp = sign != '-';
        if ((sharp && (letter == 'E' || letter == 'B')) || (!sharp && (letter == 'C' || letter == 'F')))
            return in.fail(position, "no such black key");
        step += sharp ? 1 : -1;
    }
    int32_t length = state.length, dots = 0;
    if (in.peek() >= '0' && in.peek() <= '9' && !in.argument("a note", 1, 64, length)) return false;
    if (!in.dots(dots)) return false;
    add_note(tones, state, state.octave * 12 + step + 1, length, dots);
    return true;
}

bool music_mode(Reader& in, MusicState& state) {
    const size_t position = in.at - 1;
    switch (in.take()) {
        case 'L': state.sounding_eighths = 8; return true;
        case 'N': state.sounding_eighths = 7; return true;
        case 'S': state.sounding_eighths = 6; return true;
        case 'F': state.foreground = true; return true;
        case 'B': state.foreground = false; return true;
        default: return in.fail(position, "M must be followed by L, N, S, F or B");
    }
}

// One command; false with the reader's error on a fault.
bool command(Reader& in, MusicState& state, std::vector<Tone>& tones) {
    in.peek();
    const size_t position = in.at;
    const char c = in.take();
    int32_t value = 0, dots = 0;
    if (c >= 'A' && c <= 'G') return letter_note(in, c, state, tones);
    switch (c) {
        case 'O': return in.argument("O", 0, 6, state.octave);
        case '>': state.octave = state.octave < 6 ? state.octave + 1 : 6; return true;
        case '<': state.octave = state.octave > 0 ? state.octave - 1 : 0; return true;
        case 'L': return in.argument("L", 1, 64, state.length);
        case 'T': return in.argument("T", 32, 255, state.tempo);
        case 'M': return music_mode(in, state);
        case 'P':
            if (!in.argument("P", 1, 64, value) || !in.dots(dots)) return false;
            add_note(tones, state, 0, value, dots);
            return true;
        case 'N':
            if (!in.argument("N", 0, 84, value) || !in.dots(dots)) return false;
            add_note(tones, state, value, state.length, dots);
            return true;
        default: {
            char what[64];
            if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F)
                std::snprintf(what, sizeof what, "'%c' is not a command", c);
            else std::snprintf(what, sizeof what, "byte 0x%02X is not a command", static_cast<unsigned char>(c));
            return in.fail(position, what);
        }
    }
}

}  // namespace

int64_t note_frequency_mhz(int32_t note) { return std::llround(440000.0 * std::pow(2.0, (note - 46) / 12.0)); }

bool parse_music(const char* text, MusicState& state, std::vector<Tone>& tones, std::string& error) {
    Reader in{text, 0, {}};
    MusicState next = state;
    std::vector<Tone> added;
    while (in.peek() != '\0')
        if (!command(in, next, added)) {
            error = in.error;
            return false;
        }
    state = next;
    tones.insert(tones.end(), added.begin(), added.end());
    return true;
}

}  // namespace pscreen
