# SDL2's audio row, in a build without a native sound row: SDL's disk driver writes every frame
# the device would have played to a raw file (16-bit stereo, 48 kHz). The tones must come out at
# their frequencies and their full lengths.
# Usage: sdl_sound.sh SOUND_PROBE
source "$(dirname "$0")/lib/common.bash"
PROBE=$1
CHECK="$PY $(dirname "$0")/../sound/check.py"
out=$E2E_TMP/out.raw
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$out

note "the device's name"
start_program "$PROBE" name
wait_exit "$E2E_WAIT"
[ "$(cat "$E2E_TMP/program.out")" = SDL ] || fail "device name '$(cat "$E2E_TMP/program.out")', expected SDL"

# Runs the probe with its arguments and waits for its clean end.
play() {
    rm -f "$out"
    start_program "$PROBE" "$@"
    wait_exit "$E2E_WAIT"
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS, expected 0 ($(head -c 400 "$E2E_TMP/program.err"))"
    # SDL's disk driver announces itself on stderr; anything else written there is a fault.
    if grep -v "CRITICAL: .*disk i/o audio driver\|CRITICAL: *Writing to file" "$E2E_TMP/program.err" | grep -q .; then
        fail "the program wrote to stderr: $(head -c 400 "$E2E_TMP/program.err")"
    fi
    [ -s "$out" ] || fail "SDL's disk driver wrote nothing"
}

note "a WAV file of 22,050 Hz, resampled on a voice"
$PY "$(dirname "$0")/../sound/make_wav.py" "$E2E_TMP/a.wav" 22050 1 16 440 0.4
play wav "$E2E_TMP/a.wav"
$CHECK tone "$out" 440 400 --raw 2 || fail "the WAV file's tone is wrong"

note "the speaker through ports 0x42, 0x43 and 0x61"
play speaker
$CHECK tone "$out" 1000.15 0 --raw 2 || fail "the speaker's tone is wrong"

note "the stream"
play stream
$CHECK tone "$out" 600 500 --raw 2 || fail "the stream's tone is wrong"

note "a tone after a second of nothing, when the sound thread sleeps"
play idle 880 300
$CHECK tone "$out" 880 300 --raw 2 || fail "the tone after a pause is wrong"
echo "PASS"
