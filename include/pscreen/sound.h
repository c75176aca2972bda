/* Sound: the PC speaker's tones and music strings, sampled sounds mixed on voices, a stream of the
 * program's own samples. Everything is mixed at 48,000 frames a second in stereo on a thread of its
 * own and played by the system's sound server or device; a program never waits for it unless it
 * asks to. Sound opens with the screen or at the first sound call, whichever comes first, and
 * stays open until the program ends; where no device can be opened every call still succeeds and
 * plays nothing (see sound_device_name). Operations that can fail return 1 (0 for handles) with
 * the reason in pscreen_error_text(). */
#ifndef PSCREEN_SOUND_H
#define PSCREEN_SOUND_H

#include <stdint.h>

#include "pscreen/export.h"

/* Environment variable: a path; every sample that would have been played is written there as a
 * 48 kHz 16-bit stereo WAV file instead, and nothing is heard. */
#define PSCREEN_AUDIO_FILE_ENV "PSCREEN_AUDIO_FILE"
/* Environment variable naming the preferred sound back end ("pulseaudio", "alsa", "wasapi",
 * "waveout", "webaudio", "none"); the others are still tried after it. */
#define PSCREEN_AUDIO_ENV "PSCREEN_AUDIO"

/* Limits of the arguments below. */
enum {
    PSCREEN_SOUND_RATE = 48000,          /* frames a second of the mix */
    PSCREEN_SOUND_MAX_FREQUENCY = 32767, /* highest tone in Hz; tones from 24,000 Hz up are silent */
    PSCREEN_SOUND_MAX_TONES = 4096,      /* tones and rests waiting at most */
    PSCREEN_SOUND_VOICES = 16,           /* sampled sounds playing at once */
    PSCREEN_SOUND_FULL_VOLUME = 256      /* volume of sound_start that plays a sound as recorded */
};

/* Speaker ports for port_out and port_in, as on a PC. */
enum {
    PSCREEN_PORT_TIMER_2 = 0x42,    /* the divisor of the speaker's timer, low byte then high byte */
    PSCREEN_PORT_TIMER_MODE = 0x43, /* the timer's mode word; 0xB6 selects channel 2, low then high */
    PSCREEN_PORT_SPEAKER = 0x61     /* bits 0 (gate) and 1 (speaker) both set: the tone sounds */
};
/* The speaker's timer clock in Hz: the tone is this divided by the divisor written to 0x42. */
#define PSCREEN_TIMER_HZ 1193182

PSCREEN_BEGIN_DECLS

/* --- tones and music --- */
/* Queues a square-wave tone of frequency_hz (0: a rest; 1 to 32767) for duration_ms (0: nothing
 * queued) and returns at once; 1: negative or too high a value, or 4096 tones already waiting.
 * Any thread. */
PSCREEN_API int32_t sound_tone(int32_t frequency_hz, int32_t duration_ms);
/* Queues the familiar short beep: 800 Hz for a quarter of a second. Any thread. */
PSCREEN_API void sound_beep(void);
/* Queues a music string of BASIC's music macro language: notes A to G with # or + (sharp) and -
 * (flat) and an optional length, On octave (0-6), < and > an octave down and up, Ln length (1-64),
 * Tn tempo (32-255 quarter notes a minute), Pn pause, dots (3/2 each), Nn note number (0 a rest,
 * 1-84), ML MN MS legato, normal, staccato, MF and MB foreground and background; spaces are
 * skipped. Octave, length, tempo and modes carry over from one call to the next (at first O4 L4
 * T120 MN MF). In the foreground it returns when the music has played, in the background at once.
 * 1, nothing queued: NULL, a fault (the error text names its position), or too many tones.
 * Any thread. */
PSCREEN_API int32_t sound_play(const char* music);
/* Waits until every queued tone, rest and note has been played. Any thread. */
PSCREEN_API void sound_wait(void);
/* Stops the tones and notes playing and waiting, and the speaker. Any thread. */
PSCREEN_API void sound_quiet(void);

/* --- sampled sounds --- */
/* Loads a WAV file (PCM, 8 or 16 bits, mono or stereo, 1,000 to 384,000 frames a second) and
 * returns its handle (> 0); 0 if it cannot be read or is of another encoding, with the file and
 * the fault in the error text. Any thread. */
PSCREEN_API int32_t sound_load(const char* path);
/* Plays a loaded sound on a free voice at volume 0 to 256 (256: as recorded), over and over while
 * loop is nonzero; returns the voice (1 to 16), or 0: unknown sound, volume out of range, or all
 * voices busy. Any thread. */
PSCREEN_API int32_t sound_start(int32_t sound, int32_t volume, int32_t loop);
/* Stops what a voice plays; unknown or idle voices are ignored. Any thread. */
PSCREEN_API void sound_stop(int32_t voice);
/* Frees a loaded sound; voices playing it finish first. Unknown handles are ignored. Any thread. */
PSCREEN_API void sound_free(int32_t sound);

/* --- the sample stream --- */
/* Appends count interleaved 16-bit frames of channels (1 or 2) at rate frames a second (1,000 to
 * 384,000) to the stream; 1, nothing queued: NULL frames, a value out of range, or more than
 * 16,777,216 frames waiting. Any thread. */
PSCREEN_API int32_t sound_queue(const int16_t* frames, int32_t count, int32_t rate, int32_t channels);
/* The frames of the stream still to play, counted at the rate of the last sound_queue. Any thread. */
PSCREEN_API int32_t sound_queued(void);

/* --- the device --- */
/* The sound back end playing ("pulseaudio", "alsa", "file", "wasapi", "waveout", "webaudio"), or
 * "none: " and why no device could be opened. Never NULL. Any thread. */
PSCREEN_API const char* sound_device_name(void);
/* How many times the device found no mixed sound ready and played silence instead. Any thread. */
PSCREEN_API int32_t sound_underruns(void);

PSCREEN_END_DECLS

#endif
