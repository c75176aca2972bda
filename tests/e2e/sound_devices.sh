# Sound through the real things: a PulseAudio server of the script's own (a null sink recorded by
# parec on its monitor), then ALSA without a server through a configuration of the script's own
# whose default device is the file plug-in. Tones, a tune, a WAV file, the stream, the speaker's
# ports, a mix and a tone after a pause must arrive at their frequencies (within 1 %), lengths
# (within 10 ms) and order.
# Usage: sound_devices.sh SOUND_PROBE
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/pulse.bash"
PROBE=$1
CHECK="$PY $(dirname "$0")/../sound/check.py"
MAKE_WAV="$PY $(dirname "$0")/../sound/make_wav.py"
rec=$E2E_TMP/rec.raw
$MAKE_WAV "$E2E_TMP/a440.wav" 22050 1 16 440 0.4
$MAKE_WAV "$E2E_TMP/b1000.wav" 44100 2 8 1000 0.25

# Runs the probe with its arguments to its clean end.
run_probe() {
    start_program "$PROBE" "$@"
    expect_clean_exit "$E2E_WAIT"
}

# Plays a programme (after the check's name and its figures) while the monitor is recorded, then
# checks the recording. A server and a recorder starved of the processor on a loaded machine can
# lose a block between the library and the monitor, so a recording that does not match is taken
# again, up to three times, each miss reported; the file paths (ALSA below, the file row's own
# test) are exact every time.
heard() {
    local check=$1 figures=$2 try
    shift 2
    for try in 1 2 3; do
        start_recording "$rec"
        run_probe "$@"
        stop_recording "$rec"
        # shellcheck disable=SC2086
        $CHECK --raw 1 "$check" "$rec" $figures >"$E2E_TMP/check.out" 2>&1 && return 0
        note "PulseAudio: $* not heard right in recording $try: $(tr '\n' ' ' <"$E2E_TMP/check.out" | head -c 300)"
    done
    fail "PulseAudio: $* was not heard right in three recordings"
}

note "PulseAudio: a server of the test's own"
start_pulse
start_program "$PROBE" name
wait_exit "$E2E_WAIT"
[ "$(cat "$E2E_TMP/program.out")" = pulseaudio ] || fail "device '$(cat "$E2E_TMP/program.out")', expected pulseaudio"
heard tune-heard "" tune
heard tone "440 400" wav "$E2E_TMP/a440.wav"
heard tone "600 500" stream
heard tone "1000.15 0" speaker
heard mix "" mix "$E2E_TMP/b1000.wav"
# After a second of nothing the stream is corked; the tone uncorks it and plays whole.
heard tone "880 300" idle 880 300

note "ALSA: no server answers, the default device writes a file"
cat >"$E2E_TMP/asound.conf" <<CONF
pcm.!default {
    type file
    slave.pcm { type null }
    file "$E2E_TMP/alsa.raw"
    format "raw"
}
CONF
export ALSA_CONFIG_PATH=$E2E_TMP/asound.conf PULSE_SERVER=unix:$E2E_TMP/no-server
start_program "$PROBE" name
wait_exit "$E2E_WAIT"
[ "$(cat "$E2E_TMP/program.out")" = alsa ] || fail "device '$(cat "$E2E_TMP/program.out")', expected alsa"
rm -f "$E2E_TMP/alsa.raw"
run_probe tune
$CHECK --raw 2 tune-heard "$E2E_TMP/alsa.raw" || fail "ALSA: the tune was not written right"
rm -f "$E2E_TMP/alsa.raw"
run_probe wav "$E2E_TMP/a440.wav"
$CHECK --raw 2 tone "$E2E_TMP/alsa.raw" 440 400 || fail "ALSA: the WAV file was not written right"
# After a second of nothing the device is stopped; the tone prepares it again and plays whole.
rm -f "$E2E_TMP/alsa.raw"
run_probe idle 880 300
$CHECK --raw 2 tone "$E2E_TMP/alsa.raw" 880 300 || fail "ALSA: the tone after a pause was not written right"
echo "PASS"
