# Sound of the Windows build under Wine: Wine's PulseAudio driver carries what the library plays
# through WASAPI, and through waveOut, to a PulseAudio server of the script's own (a null sink
# recorded on its monitor); a tone, a WAV file and a tone after a pause must arrive at their
# frequencies. The monitor of
# a sink misses pieces of a stream from Wine (when the server rewinds for it, and when Wine's own
# buffer runs dry under load), so the check takes every piece of sound recorded, each at the
# frequency, together at least a quarter of the length.
# Usage: tests/wine/sound.sh BUILD   (inside run.sh's X server and Wine prefix: WINEPREFIX set)
source "$(dirname "$0")/../e2e/lib/common.bash"
source "$(dirname "$0")/../e2e/lib/pulse.bash"
PROBE=$1/tests/sound_probe.exe
CHECK="$PY $(dirname "$0")/../sound/check.py"
rec=$E2E_TMP/rec.raw
"$PY" "$(dirname "$0")/../sound/make_wav.py" "$E2E_TMP/a440.wav" 22050 1 16 440 1.2
wav=$(winepath -w "$E2E_TMP/a440.wav" 2>/dev/null)

# Runs the probe under Wine with the row $1 and the arguments after it, to its end with status 0.
run_probe() {
    local row=$1
    shift
    PSCREEN_AUDIO=$row PROBE_LEAD_MS=1000 start_program wine "$PROBE" "$@"
    wait_exit "$E2E_WAIT"
    [ "$EXIT_STATUS" = 0 ] || fail "$row: sound_probe.exe $* gave status $EXIT_STATUS"
}

start_pulse
for row in wasapi waveout; do
    note "$row through Wine's PulseAudio driver"
    run_probe "$row" name
    [ "$(tr -d '\r' <"$E2E_TMP/program.out")" = "$row" ] || fail "device '$(cat "$E2E_TMP/program.out")', expected $row"
    start_recording "$rec"
    run_probe "$row" tone 1000 1200
    stop_recording "$rec"
    $CHECK --raw 1 heard "$rec" 1000 1200 || fail "$row: the tone"
    start_recording "$rec"
    run_probe "$row" wav "$wav"
    stop_recording "$rec"
    $CHECK --raw 1 heard "$rec" 440 1200 || fail "$row: the WAV file"
    # After a second of nothing the device is paused; the tone resumes it.
    start_recording "$rec"
    run_probe "$row" idle 1000 1200
    stop_recording "$rec"
    $CHECK --raw 1 heard "$rec" 1000 1200 || fail "$row: the tone after a pause"
done
echo "PASS"
