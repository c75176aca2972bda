#!/usr/bin/env bash
# Measures by hand what the sound goals ask, against a PulseAudio server of the script's own:
#   - the time from sound_tone to the first sample at the output, beside SDL2's audio queue with
#     the same buffer size (bench/programs/sound_latency.cpp, 20 rounds each), and pscreen's again
#     after a second of quiet each, when its sound thread sleeps (10 rounds);
#   - underruns in a minute of playing (a tune, 16 voices and the stream) while stress-ng loads
#     every processor (--no-stress to play without it).
# The mixer's processor time is bench_sound's "core %". The test command's benchmark stage runs the
# latency part alone (--latency).
# Usage: measure-sound.sh [BUILD] [--no-stress | --latency]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
stress=1
[ "${2:-}" = --no-stress ] && stress=0
source tests/e2e/lib/common.bash
source tests/e2e/lib/pulse.bash
start_pulse
note "latency"
"$build/bench/sound_latency" pscreen 20
# From the sound thread's sleep: a second of quiet before each tone (about 11 s).
"$build/bench/sound_latency" pscreen 10 1000
SDL_AUDIODRIVER=pulseaudio "$build/bench/sound_latency" sdl2 20
[ "${2:-}" = --latency ] && exit 0
note "a minute of sound$([ "$stress" = 1 ] && echo " under stress-ng --cpu $(nproc)")"
if [ "$stress" = 1 ]; then
    stress-ng --cpu "$(nproc)" --timeout 75s >/dev/null 2>&1 &
    started $!
fi
PROBE_UNDERRUNS=1 "$build/tests/sound_probe" minute
