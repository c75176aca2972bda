# Nothing accumulates over many screens: opens and closes of the 640 x 480 x 8 screen headless, on
# X11 under Xvfb and on Wayland under a headless sway, and palette, text and image cycles on one
# open screen of each. Between the end of the warm-up (the first quarter) and the last cycle the
# process's descriptors stay the same, its anonymous resident memory (the heap; the window's shared
# buffers are left out) stays within allocator noise, and so do
# what the display server holds for its clients (X-Resource's counts per resource type; Xvfb's and
# sway's own descriptors): with the screen closed, exactly what it held before the probe started.
# Usage: leaks.sh CUBE   (the probe is found beside it); E2E_LEAK_CYCLES (default 400) sets the
# number of cycles of each run, five times that headless; E2E_LEAK_MEMORY=0 leaves memory out.
source "$(dirname "$0")/lib/sway.bash"
PROBE=$(dirname "$1")/tests/leak_probe
[ -x "$PROBE" ] || fail "missing $PROBE"
CYCLES=${E2E_LEAK_CYCLES:-400}
# 0 leaves the resident memory out of the judgement (a runtime that keeps memory of its own).
MEMORY_CHECK=${E2E_LEAK_MEMORY:-1}
# The sanitizer allocator keeps freed memory in quarantine; keep it small so growth means a leak.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:quarantine_size_mb=1:detect_leaks=1"
SYNC=$E2E_TMP/sync
mkdir -p "$SYNC"

descriptors_of() { ls "/proc/$1/fd" | wc -l; }

# What the display server holds, one "NAME COUNT" a line: its descriptors, and on X11 the clients'
# resources; nothing for the headless runs.
server_state() {
    case $1 in
        x11) echo "xvfb_fds $(descriptors_of "$XVFB_PID")"; "$PY" "$E2E_LIB/xresources.py" ;;
        wayland) echo "sway_fds $(descriptors_of "$SWAY_PID")" ;;
    esac
}

# True when the server's state (written to $3) is what file $2 holds.
server_holds() {
    server_state "$1" >"$3"
    cmp -s "$2" "$3"
}

# Runs the probe in mode $2 for $3 cycles on back end $1 and compares the two checkpoints.
leak_run() {
    local where=$1 kind=$2 cycles=$3 warm=$(($3 / 4)) c rss fds
    local -a rss_at fds_at
    rm -f "$SYNC"/go*
    server_state "$where" >"$E2E_TMP/server-before"
    if [ "$where" = headless ]; then
        start_program env -u DISPLAY -u WAYLAND_DISPLAY SCREEN_DRIVER=null "$PROBE" "$kind" "$cycles" "$SYNC"
    else
        start_program "$PROBE" "$kind" "$cycles" "$SYNC"
    fi
    for c in "$warm" "$cycles"; do
        wait_output "^checkpoint $c "
        read -r _ _ _ rss _ fds <<<"$(grep "^checkpoint $c " "$E2E_TMP/program.out")"
        rss_at+=("$rss")
        fds_at+=("$fds")
        # The server takes a closed connection's end in its own time: wait for it to settle at
        # what it held before the probe (screens, all closed at a checkpoint) or after the warm-up.
        if [ "$kind" = screens ]; then
            wait_until "$where $kind: at cycle $c the server still holds more than before the probe" \
                server_holds "$where" "$E2E_TMP/server-before" "$E2E_TMP/server-$c"
        elif [ "$c" = "$cycles" ]; then
            wait_until "$where $kind: the server holds more at the end than after the warm-up" \
                server_holds "$where" "$E2E_TMP/server-$warm" "$E2E_TMP/server-$c"
        else
            server_state "$where" >"$E2E_TMP/server-$c"
        fi
        touch "$SYNC/go$c"
    done
    wait_exit "$E2E_WAIT"
    [ "$EXIT_STATUS" = 0 ] || fail "$where $kind: status $EXIT_STATUS: $(tail -n 2 "$E2E_TMP/program.out")"
    [ ! -s "$E2E_TMP/program.err" ] || fail "$where $kind: the probe wrote to stderr: $(head -c 400 "$E2E_TMP/program.err")"
    local growth=$((rss_at[1] - rss_at[0]))
    note "$where $kind: $cycles cycles; descriptors ${fds_at[0]} -> ${fds_at[1]};" \
        "anonymous resident ${rss_at[0]} -> ${rss_at[1]} KiB; server: $(tr '\n' ' ' <"$E2E_TMP/server-$cycles")"
    [ "${fds_at[0]}" = "${fds_at[1]}" ] || fail "$where $kind: descriptors ${fds_at[0]} after the warm-up, ${fds_at[1]} at the end"
    # A page leaked per cycle would be 300 KiB a cycle; allow allocator noise only.
    [ "$MEMORY_CHECK" = 0 ] || [ "$growth" -le 3072 ] || fail "$where $kind: resident memory grew by $growth KiB"
}

leak_run headless screens $((CYCLES * 5))
leak_run headless pictures $((CYCLES * 5))
start_xvfb
leak_run x11 screens "$CYCLES"
leak_run x11 pictures "$CYCLES"
stop_pid "$XVFB_PID"
start_sway
leak_run wayland screens "$CYCLES"
leak_run wayland pictures "$CYCLES"
echo "PASS"
