#!/usr/bin/env python3
"""Checks a recording of what sound_probe played against references made here, by rules written
out again independently of the library's code.

  check.py tune FILE.wav        sample for sample (after the leading silence) for the tune
  check.py tune-heard FILE.wav  the tune's tones by frequency (within 1 %) and length (within 10 ms)
  check.py tone FILE.wav HZ MS  one tone: its frequency within 1 % (and, MS > 0, its length within 10 ms)
  check.py mix FILE.wav         a 440 Hz tone and a 1000 Hz tone summed: both present at once
  check.py heard FILE.wav HZ MS every span of sound at HZ within 1 %, together at least MS / 4 long
                                (for outputs whose monitor loses pieces of a stream)

Recordings are 16-bit WAV files (or raw 16-bit files of 48 kHz with --raw CHANNELS), of which the
left channel is used.
"""
import math
import struct
import sys

RATE = 48000
AMPLITUDE = 8000


def read(path, raw_channels=0):
    data = open(path, "rb").read()
    channels = raw_channels
    if not raw_channels:
        assert data[:4] == b"RIFF" and data[8:12] == b"WAVE", f"{path}: not a WAV file"
        at = 12
        while at + 8 <= len(data):
            tag, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
            if tag == b"fmt ":
                channels = struct.unpack("<H", data[at + 10:at + 12])[0]
                rate = struct.unpack("<I", data[at + 12:at + 16])[0]
                assert rate == RATE, f"{path}: rate {rate}"
            if tag == b"data":
                data = data[at + 8:at + 8 + size]
                break
            at += 8 + size + (size & 1)
    count = len(data) // 2
    samples = struct.unpack(f"<{count}h", data[:2 * count])
    return list(samples[0::channels])


def square(f_mhz, frames):
    if f_mhz <= 0 or 2 * f_mhz >= RATE * 1000:
        return [0] * frames
    return [AMPLITUDE if (2 * n * f_mhz // (RATE * 1000)) % 2 == 0 else -AMPLITUDE for n in range(frames)]


def tune_tones():
    """(frequency in mHz, frames) of sound_probe's tune: 440 Hz 200 ms, a 50 ms rest, then
    "MB T150 O3 L8 C E G >C" (eighth notes at 150 a minute, 7/8 sounding; octave 3 starts at
    middle C, whose A is 440 Hz), then 1000 Hz for 100 ms."""
    tones = [(440000, 9600), (0, 2400)]
    eighth = RATE * 60 * 4 // (8 * 150)
    for semitones_from_a in (-9, -5, -2, 3):
        f = round(440000 * 2 ** (semitones_from_a / 12))
        tones += [(f, eighth * 7 // 8), (0, eighth - eighth * 7 // 8)]
    return tones + [(1000000, 4800)]


def start_of_sound(samples):
    for i, v in enumerate(samples):
        if v != 0:
            return i
    raise SystemExit("FAIL: nothing but silence was recorded")


def check_tune_exact(samples):
    at = start_of_sound(samples)
    expected = []
    for f, frames in tune_tones():
        expected += square(f, frames)
    got = samples[at:at + len(expected)]
    if len(got) < len(expected):
        raise SystemExit(f"FAIL: the recording ends {len(expected) - len(got)} frames early")
    for i, (g, e) in enumerate(zip(got, expected)):
        if g != e:
            raise SystemExit(f"FAIL: frame {i} of the tune is {g}, the reference {e}")
    rest = samples[at + len(expected):]
    if any(rest):
        raise SystemExit("FAIL: sound after the tune's end")
    print(f"tune matches the reference sample for sample ({len(expected)} frames)")


def runs(samples, threshold=1000):
    """Spans (start, end) of sound, split at silences of more than 5 ms."""
    spans, start, quiet = [], None, 0
    for i, v in enumerate(samples):
        if abs(v) >= threshold:
            if start is None:
                start = i
            quiet = 0
            last = i
        elif start is not None:
            quiet += 1
            if quiet > RATE // 200:
                spans.append((start, last + 1))
                start = None
    if start is not None:
        spans.append((start, last + 1))
    return spans


def frequency(samples):
    """Frequency from the rising zero crossings of a span, first to last."""
    ups = [i for i in range(1, len(samples)) if samples[i - 1] < 0 <= samples[i]]
    if len(ups) < 3:
        return 0.0
    return (len(ups) - 1) * RATE / (ups[-1] - ups[0])


def check_span(samples, span, hz, ms, what):
    f = frequency(samples[span[0]:span[1]])
    if abs(f - hz) > hz * 0.01:
        raise SystemExit(f"FAIL: {what}: {f:.1f} Hz, expected {hz:.1f} Hz within 1 %")
    length = (span[1] - span[0]) * 1000 / RATE
    if ms > 0 and abs(length - ms) > 10:
        raise SystemExit(f"FAIL: {what}: {length:.1f} ms, expected {ms} ms within 10 ms")
    print(f"{what}: {f:.2f} Hz over {length:.1f} ms")


def check_tune_heard(samples):
    """Each tone in order, apart from the next by a rest: the 50 ms one, or a note's last eighth."""
    expected = [(f / 1000, frames * 1000 / RATE) for f, frames in tune_tones() if f]
    spans = runs(samples)
    if len(spans) != len(expected):
        raise SystemExit(f"FAIL: {len(spans)} spans of sound, expected {len(expected)}: {spans}")
    for n, ((hz, ms), span) in enumerate(zip(expected, spans)):
        check_span(samples, span, hz, ms, f"tone {n + 1}")


def check_mix(samples):
    spans = runs(samples)
    if not spans:
        raise SystemExit("FAIL: nothing was recorded")
    span = max(spans, key=lambda s: s[1] - s[0])
    part = samples[span[0]:span[1]]
    n = len(part)
    for hz in (440, 1000):
        re = sum(v * math.cos(2 * math.pi * hz * i / RATE) for i, v in enumerate(part))
        im = sum(v * math.sin(2 * math.pi * hz * i / RATE) for i, v in enumerate(part))
        level = 2 * math.hypot(re, im) / n
        if level < 1000:
            raise SystemExit(f"FAIL: {hz} Hz is missing from the mix (level {level:.0f})")
        print(f"mix: {hz} Hz at level {level:.0f}")


def main():
    args = sys.argv[1:]
    raw = 0
    if "--raw" in args:
        i = args.index("--raw")
        raw = int(args[i + 1])
        del args[i:i + 2]
    what, path = args[0], args[1]
    samples = read(path, raw)
    if what == "tune":
        check_tune_exact(samples)
    elif what == "tune-heard":
        check_tune_heard(samples)
    elif what == "tone":
        spans = runs(samples)
        if len(spans) != 1:
            raise SystemExit(f"FAIL: {len(spans)} spans of sound, expected 1: {spans}")
        check_span(samples, spans[0], float(args[2]), float(args[3]), "tone")
    elif what == "heard":
        spans = [s for s in runs(samples) if s[1] - s[0] >= RATE // 50]
        if not spans:
            raise SystemExit("FAIL: nothing was recorded")
        # The median period, which the splices of a lost piece (a phase jump) do not move.
        periods = []
        for a, b in spans:
            ups = [i for i in range(a + 1, b) if samples[i - 1] < 0 <= samples[i]]
            periods += [ups[i + 1] - ups[i] for i in range(len(ups) - 1)]
        periods.sort()
        hz, want = RATE / periods[len(periods) // 2], float(args[2])
        if abs(hz - want) > want * 0.01:
            raise SystemExit(f"FAIL: the median period gives {hz:.1f} Hz, expected {want:.1f} Hz within 1 %")
        total = sum(b - a for a, b in spans) * 1000 / RATE
        print(f"heard: {hz:.2f} Hz (median period) over {total:.0f} ms in {len(spans)} piece(s)")
        if total < float(args[3]) / 4:
            raise SystemExit(f"FAIL: {total:.0f} ms of sound, expected at least a quarter of {args[3]} ms")
    elif what == "mix":
        check_mix(samples)
    else:
        raise SystemExit(f"unknown check {what}")


if __name__ == "__main__":
    main()
