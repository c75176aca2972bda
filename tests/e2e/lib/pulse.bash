# A PulseAudio server of the script's own, on top of common.bash: run as an unprivileged user
# made for the tests (PulseAudio refuses root), with no default modules, a 48 kHz null sink and a
# socket in a runtime folder of its own; programs reach it through PULSE_SERVER. parec records
# the sink's monitor.
PULSE_USER=cube-sound-test
PULSE_PID=
PULSE_DIR=
RECORD_PID=

# Starts the server and exports PULSE_SERVER.
start_pulse() {
    ensure_test_user "$PULSE_USER"
    PULSE_DIR=$E2E_TMP/pulse
    mkdir -m 700 "$PULSE_DIR"
    chown "$PULSE_USER" "$PULSE_DIR"
    chmod 755 "$E2E_TMP"
    # setpriv changes user in place, so PULSE_PID is the server itself.
    setpriv --reuid="$PULSE_USER" --regid="$PULSE_USER" --init-groups -- env -i PATH=/usr/bin:/bin \
        HOME="$PULSE_DIR" XDG_RUNTIME_DIR="$PULSE_DIR" \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
        -L "module-null-sink sink_name=out rate=48000" \
        -L "module-native-protocol-unix socket=$PULSE_DIR/pulse.sock auth-anonymous=1" \
        >"$E2E_TMP/pulse.log" 2>&1 &
    PULSE_PID=$!
    started "$PULSE_PID"
    export PULSE_SERVER=unix:$PULSE_DIR/pulse.sock
    pulse_ready() {
        kill -0 "$PULSE_PID" 2>/dev/null || fail "PulseAudio did not start: $(tail -c 600 "$E2E_TMP/pulse.log")"
        [ -S "$PULSE_DIR/pulse.sock" ] && pactl info >/dev/null 2>&1
    }
    wait_until "PulseAudio offered no socket" pulse_ready
}

# Records the sink's monitor (48 kHz, mono, 16 bits) to $1 until stop_recording, once parec is
# connected.
start_recording() {
    : >"$1"
    parec -d out.monitor --latency-msec=20 --rate=48000 --channels=1 --format=s16le >"$1" 2>"$E2E_TMP/parec.log" &
    RECORD_PID=$!
    started "$RECORD_PID"
    recording() {
        kill -0 "$RECORD_PID" 2>/dev/null || fail "parec ended: $(cat "$E2E_TMP/parec.log")"
        pactl list short source-outputs 2>/dev/null | grep . >/dev/null
    }
    wait_until "parec did not connect" recording
}

# Stops the recording once the server's sink has played what it was given: the recording grows
# past what it held when this was called by a further 0.3 s.
stop_recording() {
    local file=$1 target
    target=$(($(stat -c %s "$file") + 48000 * 2 * 3 / 10))
    grown() { [ "$(stat -c %s "$file")" -ge "$target" ]; }
    wait_until "the recording stopped growing" grown
    kill -INT "$RECORD_PID" 2>/dev/null || true
    wait "$RECORD_PID" 2>/dev/null || true
}
