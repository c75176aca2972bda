#!/usr/bin/env bash
# sound and nosound through the speaker's ports, headless: the audio file the library writes at
# the program's end (PSCREEN_AUDIO_FILE) holds a square wave of the frequency asked (within 1 %),
# lasting most of the delay, and silence after nosound.
# Usage: sound.sh SOUND_PROBE
set -euo pipefail
PROBE=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
for hz in 440 1000; do
    SCREEN_DRIVER=null PSCREEN_AUDIO_FILE=$WORK/tone.wav timeout 120 "$PROBE" "$hz" 300 </dev/null ||
        { echo "FAIL: sound_probe $hz ended with status $?"; exit 1; }
    [ -s "$WORK/tone.wav" ] || { echo "FAIL: no audio file written at $hz Hz"; exit 1; }
    python3 - "$WORK/tone.wav" "$hz" <<'PY'
import array, sys, wave
w = wave.open(sys.argv[1])
want = int(sys.argv[2])
rate, channels = w.getframerate(), w.getnchannels()
left = array.array("h", w.readframes(w.getnframes()))[::channels]
sounding = [i for i, v in enumerate(left) if v != 0]
if not sounding:
    sys.exit(f"FAIL: no tone in the file at {want} Hz")
first, last = sounding[0], sounding[-1]
# The square wave's sign changes twice a period.
changes = sum((left[i] < 0) != (left[i - 1] < 0) for i in range(first + 1, last + 1))
seconds = (last - first) / rate
hz = changes / 2 / seconds
if abs(hz - want) > want / 100:
    sys.exit(f"FAIL: the tone is {hz:.1f} Hz, expected {want}")
if seconds < 0.2:
    sys.exit(f"FAIL: the tone lasted {seconds:.3f} s for a delay of 0.3 s")
if len(left) - last < rate // 50:
    sys.exit("FAIL: no silence after nosound")
print(f"-- {want} Hz: {hz:.1f} Hz for {seconds:.3f} s, then silence")
PY
done
echo "-- passed"
