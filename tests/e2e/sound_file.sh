# Headless sound: with PSCREEN_AUDIO_FILE every frame that would have been played goes to a WAV
# file. The tune must match a reference rendered by the checker sample for sample; the speaker's
# ports, a WAV file on a voice and the stream must come out at their frequencies and lengths.
# Usage: sound_file.sh SOUND_PROBE
source "$(dirname "$0")/lib/common.bash"
PROBE=$1
CHECK="$PY $(dirname "$0")/../sound/check.py"
out=$E2E_TMP/out.wav

# Runs the probe with its arguments, writing to the file, and waits for its clean end.
play_to_file() {
    rm -f "$out"
    PSCREEN_AUDIO_FILE=$out start_program "$PROBE" "$@"
    expect_clean_exit "$E2E_WAIT"
    [ -s "$out" ] || fail "no file was written"
}

note "the device's name"
PSCREEN_AUDIO_FILE=$out start_program "$PROBE" name
wait_exit "$E2E_WAIT"
[ "$(cat "$E2E_TMP/program.out")" = file ] || fail "device name '$(cat "$E2E_TMP/program.out")', expected file"

note "no device: the silent row says why"
cat >"$E2E_TMP/no-card.conf" <<'CONF'
pcm.!default { type hw card 7 }
CONF
PULSE_SERVER=unix:$E2E_TMP/no-server ALSA_CONFIG_PATH=$E2E_TMP/no-card.conf start_program "$PROBE" name
wait_exit "$E2E_WAIT"
name=$(cat "$E2E_TMP/program.out")
case $name in
    "none: pulseaudio: "*"; alsa: "*) ;;
    *) fail "device name '$name', expected none with each row's reason" ;;
esac
[ ! -s "$E2E_TMP/program.err" ] || fail "no device, yet the program wrote to stderr: $(head -c 300 "$E2E_TMP/program.err")"

note "tones and a music string, sample for sample"
play_to_file tune
$CHECK tune "$out" || fail "the tune differs from the reference"
$CHECK tune-heard "$out" || fail "the tune's tones are wrong"

note "the speaker through ports 0x42, 0x43 and 0x61"
play_to_file speaker
$CHECK tone "$out" 1000.15 0 || fail "the speaker's tone is wrong"

note "a WAV file of 22,050 Hz, resampled on a voice"
$PY "$(dirname "$0")/../sound/make_wav.py" "$E2E_TMP/a.wav" 22050 1 16 440 0.4
play_to_file wav "$E2E_TMP/a.wav"
$CHECK tone "$out" 440 400 || fail "the WAV file's tone is wrong"

note "the stream"
play_to_file stream
$CHECK tone "$out" 600 500 || fail "the stream's tone is wrong"
echo "PASS"
