// The mix against references computed here another way: tones and music strings sample for
// sample, voices and the stream, and the rate converter by the frequencies it lets through.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sound/mixer.h"
#include "sound/music_parser.h"
#include "sound/resampler.h"

namespace {

using pscreen::MixSound;
using pscreen::Mixer;
using pscreen::Tone;

// The frame rate the references assume; frame counts below follow from it, so 480 frames are 10
// ms.
constexpr int64_t RATE = 48000;
// The references swing between 8000 and -8000. On top of a voice at 32000 the high half makes
// 40000, which must clamp, and the low half 24000, which must not.
constexpr int32_t A = 8000;

// A tone as the test reads the rule: frame n is high when floor(2 n f / R) is even, f in mHz.
void reference_tone(std::vector<int16_t>& out, int64_t f_mhz, int64_t frames) {
    // n restarts at 0 for each tone, so every tone begins on its high half whatever came before
    // it.
    for (int64_t n = 0; n < frames; ++n) {
        int16_t v = 0;
        // Frequencies are in mHz, so the rate is scaled by 1000 to match. At 1000000 mHz the
        // quotient is n / 24: 24 frames high, then 24 low. A frequency of 0, or one at or above
        // half the rate, leaves v at 0.
        if (f_mhz > 0 && 2 * f_mhz < RATE * 1000) v = ((2 * n * f_mhz) / (RATE * 1000)) % 2 == 0 ? A : -A;
        out.push_back(v);
        out.push_back(v);
    }
}

// Renders in blocks as a sound device would ask for them, the last one shorter: 1000 frames in
// blocks of 480 are 480, 480 and 40. Offsets are doubled because a frame is two samples, left then
// right.
std::vector<int16_t> render(Mixer& mixer, int32_t frames, int32_t block = 480) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    for (int32_t at = 0; at < frames; at += block) mixer.render(&out[2 * at], std::min(block, frames - at));
    return out;
}

TEST(SoundMix, TonesFollowEachOtherSampleForSampleAcrossBlocks) {
    Mixer mixer;
    // 440 Hz has a half wave of about 54.5 frames, so its edges fall unevenly. The 0 is a rest,
    // the 7 frames end inside the first half wave of 24, and 30 kHz lies above half the rate, so
    // silence is expected for its 100 frames.
    const std::vector<Tone> tones = {{440000, 9600}, {0, 2400}, {880000, 4801}, {1000000, 7}, {30000000, 100}};
    mixer.add_tones(tones);
    std::vector<int16_t> expected;
    int64_t total = 0;
    for (const Tone& t : tones) {
        reference_tone(expected, t.frequency_mhz, t.frames);
        total += t.frames;
    }
    reference_tone(expected, 0, 1000);  // silence after the queue
    // Blocks of an odd size, so tone ends fall inside blocks.
    const std::vector<int16_t> got = render(mixer, static_cast<int32_t>(total + 1000), 333);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "sample " << i;
    // The rest and the tone too high to sound count as finished tones like the others.
    EXPECT_EQ(mixer.take_finished().tones, 5);
}

TEST(SoundMix, QuietDropsEveryToneAndTheSpeakerAndCountsThem) {
    Mixer mixer;
    // Only 480 of the first tone's 48000 frames are played before quiet(), and the second tone
    // never starts, yet both must be reported as finished.
    mixer.add_tones({{440000, 48000}, {500000, 48000}});
    mixer.set_speaker(1000000);
    render(mixer, 480);
    mixer.quiet();
    for (int16_t v : render(mixer, 960)) ASSERT_EQ(v, 0);
    EXPECT_EQ(mixer.take_finished().tones, 2);
}

TEST(SoundMix, SpeakerAddsToVoicesAndTheSumClampsAtSixteenBits) {
    Mixer mixer;
    mixer.set_speaker(1000000);
    std::vector<int16_t> speaker;
    // 1920 frames are 3840 samples, twice what one render below takes: the first half is compared
    // with the speaker alone, the second half with the speaker under the voice.
    reference_tone(speaker, 1000000, 1920);
    EXPECT_EQ(render(mixer, 960), std::vector<int16_t>(speaker.begin(), speaker.begin() + 1920));
    auto loud = pscreen::SoundRef::make();
    loud->frames.assign(2 * 960, 32000);
    // Volume 256 is full scale: the samples are expected unchanged at 32000. The sound holds 960
    // frames, just enough for the next render.
    mixer.start_voice(0, loud, 256, false);
    const std::vector<int16_t> got = render(mixer, 960);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], std::min(32767, 32000 + speaker[1920 + i])) << i;
}

TEST(SoundMix, SixteenVoicesMixAtTheirVolumesLoopAndStop) {
    Mixer mixer;
    std::vector<pscreen::SoundRef> sounds;
    // Each voice has its own length, sample values and volume, so a mixed-up slot changes the sum.
    // The right channel is the negated left, and odd voices loop. The sum peaks below 8600, so
    // clamping never hides a difference.
    for (int32_t v = 0; v < pscreen::MIX_VOICES; ++v) {
        auto s = pscreen::SoundRef::make();
        for (int32_t i = 0; i < 100 + v; ++i) {
            s->frames.push_back(static_cast<int16_t>(100 * v + i));
            s->frames.push_back(static_cast<int16_t>(-(100 * v + i)));
        }
        sounds.push_back(s);
        mixer.start_voice(v, s, 16 * v, v % 2 == 1);
    }
    const std::vector<int16_t> got = render(mixer, 1000);
    for (int32_t n = 0; n < 1000; ++n) {
        int32_t left = 0;
        for (int32_t v = 0; v < pscreen::MIX_VOICES; ++v) {
            const int32_t length = 100 + v;
            // A voice that does not loop adds nothing once its frames are used up; a looping one
            // starts again through the n % length below.
            if (v % 2 == 0 && n >= length) continue;
            // Each voice is scaled and truncated before it is added. Voice 1 at frame 120 is at
            // 120 % 101 = 19, so it adds (100 + 19) * 16 / 256 = 7. Truncation is toward zero,
            // which is why the right channel is exactly the negated left; rounding down would give
            // -8 there.
            left += (100 * v + n % length) * 16 * v / 256;
        }
        ASSERT_EQ(got[2 * n], left) << "frame " << n;
        ASSERT_EQ(got[2 * n + 1], -left) << "frame " << n;
    }
    // Bit v stands for voice v. The longest voice that does not loop has 114 frames, so all of
    // those have ended within the 1000. Voice 0 ends too, although its volume is 0.
    const uint32_t ended = mixer.take_finished().voices;
    EXPECT_EQ(ended, 0x5555u);  // the voices that do not loop
    // Stopping reports whether something was playing: true for a voice still looping, false for
    // one that has run out, and false for index 16, one past the last slot.
    EXPECT_TRUE(mixer.stop_voice(1));
    EXPECT_FALSE(mixer.stop_voice(0));
    EXPECT_FALSE(mixer.stop_voice(16));
}

TEST(SoundMix, StreamPlaysItsChunksInOrderThenSilence) {
    Mixer mixer;
    std::vector<int16_t> a = {1, 2, 3, 4, 5, 6}, b = {7, 8};
    mixer.append_stream(std::move(a));
    mixer.append_stream(std::move(b));
    // The chunks hold three frames and one, so with blocks of two the second block takes its first
    // frame from one chunk and its second from the next.
    const std::vector<int16_t> got = render(mixer, 6, 2);
    EXPECT_EQ(got, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}));
    // Frames are counted, not samples, and the two frames of silence after the end are left out.
    EXPECT_EQ(mixer.take_finished().stream_frames, 4);
}

// The sound thread sleeps once the mix is silent: each source keeps it awake while it has something
// left, a rest and a looping voice included, and the end of each lets it go.
TEST(SoundMix, SilentOnlyWhenNothingIsLeftToPlay) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*start)(Mixer&);
        int32_t frames_until_silent;  // -1: until stopped
    };
    const Case cases[] = {
        {"a tone", [](Mixer& m) { m.add_tones({{440000, 700}}); }, 700},
        {"a rest", [](Mixer& m) { m.add_tones({{0, 300}}); }, 300},
        {"the speaker", [](Mixer& m) { m.set_speaker(1000000); }, -1},
        {"the stream", [](Mixer& m) { m.append_stream(std::vector<int16_t>(2 * 500, 0)); }, 500},
        {"a voice", [](Mixer& m) {
             auto s = pscreen::SoundRef::make();
             s->frames.assign(2 * 600, 1);
             m.start_voice(3, s, 256, false);
         }, 600},
        {"a looping voice", [](Mixer& m) {
             auto s = pscreen::SoundRef::make();
             s->frames.assign(2 * 10, 1);
             m.start_voice(5, s, 256, true);
         }, -1},
    };
    for (const Case& c : cases) {
        Mixer mixer;
        EXPECT_TRUE(mixer.silent());
        c.start(mixer);
        EXPECT_FALSE(mixer.silent()) << c.what;
        if (c.frames_until_silent > 0) {
            // Stepping one frame at a time puts the check exactly on the border: 699 frames into
            // the tone of 700 the mix must still be awake, and one frame later silent. The stream
            // case holds only zeros, so it is what remains queued that counts, not how loud it is.
            render(mixer, c.frames_until_silent - 1, 1);
            EXPECT_FALSE(mixer.silent()) << c.what << ", a frame before its end";
            render(mixer, 1, 1);
        } else {
            // Far longer than the looping sound of 10 frames, which has to repeat 500 times here.
            render(mixer, 5000);
            EXPECT_FALSE(mixer.silent()) << c.what << " goes on";
            // Two cases share this ending: quiet() ends the speaker, and stop_voice(5) ends the
            // looping voice, so the index must match the slot that case starts.
            mixer.quiet();
            mixer.stop_voice(5);
        }
        EXPECT_TRUE(mixer.silent()) << c.what << " ended";
    }
}

// --- music strings ---

int64_t reference_note(int32_t n) { return std::llround(440000.0 * std::pow(2.0, (n - 46) / 12.0)); }

// A note of length l with d dots at tempo t, sounding e eighths of it.
void note(std::vector<Tone>& out, int32_t n, int32_t l, int32_t d, int32_t t, int32_t e = 7) {
    // A whole note is four beats, 240 / t seconds. A quarter note at tempo 120 takes 48000 * 240 /
    // 480 = 24000 frames. Each dot multiplies by 1.5, so two make 2.25, and the cast drops the
    // fraction only after that.
    const int64_t frames = static_cast<int64_t>(RATE * 240.0 / (l * t) * std::pow(1.5, d));
    if (n == 0) return out.push_back({0, frames});
    out.push_back({reference_note(n), frames * e / 8});
    // The gap is what remains after the sounding part, so both always add up to the full length:
    // 24000 frames at 7 eighths are 21000 and 3000. With all 8 eighths sounding no empty rest is
    // added.
    if (e < 8) out.push_back({0, frames - frames * e / 8});
}

bool same(const std::vector<Tone>& a, const std::vector<Tone>& b) {
    // Comparing the sizes first keeps b[i] within range below.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].frequency_mhz != b[i].frequency_mhz || a[i].frames != b[i].frames) return false;
    return true;
}

TEST(SoundMusic, NotesLengthsTempoOctavesAndModes) {
    struct Case {
        const char* music;
        std::vector<Tone> expected;
    };
    std::vector<Case> cases;
    std::vector<Tone> t;
    note(t, 46, 4, 0, 120);  // O3 A: 440 Hz, middle C starts octave 3
    cases.push_back({"o3a", t});
    t.clear();
    // Note numbers are 12 * octave + semitone + 1, so C in octave 4 is 49. The list t is copied
    // into the case, which lets it be cleared and used again.
    note(t, 37 + 12, 4, 0, 120);  // default octave 4
    // C# and D- name the same black key, number 50, so the same note is expected twice.
    note(t, 38 + 12, 8, 0, 120);
    note(t, 38 + 12, 8, 0, 120);
    note(t, 59, 4, 1, 120);
    cases.push_back({"C C#8 D-8 B-4.", t});
    t.clear();
    // Legato sounds all 8 eighths, so no gap follows. The rests P64 and P2 carry their own lengths
    // and ignore L16, and B in octave 6 is 84, the highest number.
    note(t, 1, 16, 2, 255, 8);
    note(t, 0, 64, 0, 255);
    note(t, 84, 16, 0, 255, 6);
    note(t, 0, 2, 0, 255);
    cases.push_back({"T255 ML L16 N1.. P64 MS O6 B P2", t});
    t.clear();
    // The < lowers octave 3 to 2 before the A+, number 35; >> then reaches octave 4, and O0 C is
    // 1, the lowest number.
    note(t, 12 * 2 + 10 + 1, 1, 0, 32);  // A# in octave 2
    note(t, 12 * 4 + 1, 1, 0, 32);
    note(t, 1, 1, 0, 32);
    cases.push_back({"T32 L1 O3 <A+ >>C O0 C", t});
    for (const Case& c : cases) {
        // A new state for each string, so the defaults show: octave 4, quarter notes, tempo 120
        // and 7 eighths sounding.
        pscreen::MusicState state;
        std::vector<Tone> got;
        std::string error;
        ASSERT_TRUE(pscreen::parse_music(c.music, state, got, error)) << c.music << ": " << error;
        EXPECT_TRUE(same(got, c.expected)) << c.music;
    }
}

TEST(SoundMusic, StateCarriesOverAndOctavesStopAtTheEnds) {
    pscreen::MusicState state;
    std::vector<Tone> got;
    std::string error;
    // Only settings, no notes: the state changes and no tone is added. Steps up from octave 6 stay
    // at 6.
    ASSERT_TRUE(pscreen::parse_music("O6>>> T200 L8 MS MB", state, got, error));
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(state.octave, 6);
    EXPECT_EQ(state.tempo, 200);
    EXPECT_EQ(state.length, 8);
    EXPECT_EQ(state.sounding_eighths, 6);
    EXPECT_FALSE(state.foreground);
    // There are more steps down than octaves below 6, so the octave stops at 0. The C then uses
    // the length, tempo and staccato of the first string: 7200 frames, 5400 of them sounding.
    ASSERT_TRUE(pscreen::parse_music("<<<<<<<<C", state, got, error));
    std::vector<Tone> expected;
    note(expected, 1, 8, 0, 200, 6);
    EXPECT_TRUE(same(got, expected));
}

TEST(SoundMusic, FaultsRefuseTheWholeStringAndNameThePosition) {
    struct Case {
        const char* music;
        const char* error;
    };
    // Positions count from 1 and include spaces. A number out of range is reported where the
    // number begins, a missing one where it would have stood, even just past the end as in CL. The
    // ninth dot after A is at position 10.
    const Case cases[] = {
        {"CDEX", "'X' is not a command at position 4"},
        {"C D  Z", "'Z' is not a command at position 6"},
        {"O7", "O takes 0 to 6 at position 2"},
        {"L0", "L takes 1 to 64 at position 2"},
        {"L65", "L takes 1 to 64 at position 2"},
        {"T31", "T takes 32 to 255 at position 2"},
        {"T999999999999", "T takes 32 to 255 at position 2"},
        {"N85", "N takes 0 to 84 at position 2"},
        {"P0", "P takes 1 to 64 at position 2"},
        {"O", "a number must follow O at position 2"},
        {"CL", "a number must follow L at position 3"},
        {"C65", "a note takes 1 to 64 at position 2"},
        {"E#", "no such black key at position 1"},
        {"AB+", "no such black key at position 2"},
        {"C-", "no such black key at position 1"},
        {"F-", "no such black key at position 1"},
        {"MX", "M must be followed by L, N, S, F or B at position 1"},
        {"M", "M must be followed by L, N, S, F or B at position 1"},
        {"A.........", "more than 8 dots at position 10"},
        {"X", "'X' is not a command at position 1"},
        {"=", "'=' is not a command at position 1"},
        {"C\x01", "byte 0x01 is not a command at position 2"},
    };
    for (const Case& c : cases) {
        pscreen::MusicState state;
        // The tempo and the one tone are marks: CDEX has three good notes before its fault, yet
        // neither the list nor the state may change.
        state.tempo = 99;
        std::vector<Tone> got = {{1, 1}};
        std::string error;
        EXPECT_FALSE(pscreen::parse_music(c.music, state, got, error)) << c.music;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.music << ": " << error;
        EXPECT_EQ(got.size(), 1u) << c.music;
        EXPECT_EQ(state.tempo, 99) << c.music;
    }
}

// --- the rate converter ---

// The amplitude of frequency f in the stereo frames (left channel), by correlation.
double amplitude_at(const std::vector<int16_t>& frames, double f, size_t skip) {
    double re = 0, im = 0;
    // Leaves out skip frames at each end, where the converter has no full neighbourhood: 24000
    // frames with a skip of 100 leave 23800. There must be more than twice skip, as n is unsigned.
    const size_t n = frames.size() / 2 - 2 * skip;
    for (size_t i = 0; i < n; ++i) {
        const double phase = 2 * 3.14159265358979 * f * double(i + skip) / RATE;
        re += frames[2 * (i + skip)] * std::cos(phase);
        im += frames[2 * (i + skip)] * std::sin(phase);
    }
    // Joining the cosine and sine sums makes the result independent of the phase, so any delay in
    // the converter does not matter. The factor 2 / n turns the sum into the peak amplitude.
    return 2 * std::sqrt(re * re + im * im) / n;
}

std::vector<int16_t> sine(int32_t rate, double f, int32_t frames, double amplitude) {
    std::vector<int16_t> s;
    for (int32_t i = 0; i < frames; ++i) s.push_back(static_cast<int16_t>(std::lround(amplitude * std::sin(2 * 3.14159265358979 * f * i / rate))));
    return s;
}

TEST(SoundResample, KeepsWhatBothRatesHoldAndDropsWhatFoldsBack) {
    struct Case {
        int32_t rate;
        double f;
        double kept;  // amplitude expected at f (of 10000)
    };
    const Case cases[] = {{22050, 1000, 10000}, {11025, 3000, 10000}, {44100, 15000, 10000}, {96000, 8000, 10000},
                          // 30 kHz cannot be held at 48 kHz: it must not come back at 18 kHz.
                          {96000, 30000, 0}};
    for (const Case& c : cases) {
        pscreen::Resampler resampler(c.rate, 1);
        std::vector<int16_t> out;
        const std::vector<int16_t> in = sine(c.rate, c.f, c.rate / 2, 10000);
        resampler.push(in.data(), static_cast<int64_t>(in.size()), out);
        resampler.finish(out);
        // Half a second goes in, so 24000 frames are due. The margin covers odd rates: 11025 / 2
        // is 5512 frames, which make about 23998.
        EXPECT_NEAR(static_cast<double>(out.size() / 2), RATE / 2, 2) << c.rate;
        const double folded = RATE - c.f;
        if (c.kept > 0) {
            EXPECT_NEAR(amplitude_at(out, c.f, 100), c.kept, c.kept * 0.02) << c.rate << " " << c.f;
        } else {
            EXPECT_LT(amplitude_at(out, folded, 100), 100) << c.rate << " " << c.f;  // -40 dB or better
        }
        for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]);  // mono to both channels
    }
}

TEST(SoundResample, PiecesMakeWhatTheWholeMakesAndEqualRatesCopy) {
    const std::vector<int16_t> in = sine(22050, 440, 5000, 12000);
    pscreen::Resampler whole(22050, 1), pieces(22050, 1);
    std::vector<int16_t> a, b;
    whole.push(in.data(), 5000, a);
    // Neither converter is finished, so this compares what push alone gives out. The last piece
    // holds 72 frames, and the filter's memory has to carry across every cut.
    for (int32_t at = 0; at < 5000; at += 77) pieces.push(in.data() + at, std::min(77, 5000 - at), b);
    EXPECT_EQ(a, b);
    pscreen::Resampler same_rate(48000, 2);
    std::vector<int16_t> stereo = {1, -1, 2, -2, 32767, -32768}, copied;
    // The count is in frames: 3 stereo frames are 6 samples. At equal rates they come out at once,
    // without finish(), and the extreme values stay exact.
    same_rate.push(stereo.data(), 3, copied);
    EXPECT_EQ(copied, stereo);
}

}  // namespace
