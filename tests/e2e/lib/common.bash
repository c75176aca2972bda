# Shared by the end-to-end scripts: a private X server, an optional window manager, the program
# under test, and checks on windows and screenshots. Every process is started here and stopped by
# its own process id when the script ends.
set -euo pipefail
# Under pipefail "cmd | grep -q" fails whenever grep's early exit kills cmd with SIGPIPE; the
# checks read the whole output ("grep ... >/dev/null") instead.

E2E_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PY=/usr/bin/python3            # Debian's python, with python3-xlib
CONVERT=/usr/bin/convert       # ImageMagick itself, whatever else is first on PATH
E2E_TMP=$(mktemp -d)
STARTED_PIDS=()
XVFB_PID=
PROGRAM_PID=
PROGRAM_STATUS=
# The generous deadline of every wait for a condition, in seconds; a loaded machine needs it.
E2E_WAIT=${E2E_WAIT:-60}
# Where a failing script keeps what it judged (screenshots, the program's output).
E2E_ARTIFACTS=${E2E_ARTIFACTS:-/tmp/pscreen-e2e-failures}

source "$E2E_LIB/processes.bash"

cleanup() {
    local i
    for ((i = ${#STARTED_PIDS[@]} - 1; i >= 0; i--)); do stop_pid "${STARTED_PIDS[i]}"; done
    rm -rf "$E2E_TMP"
}
trap cleanup EXIT

# What a failure report shows: the program's state and what it printed, and the pictures it was
# judged by, kept where the next look finds them.
report_failure() {
    if [ -n "$PROGRAM_PID" ]; then
        if kill -0 "$PROGRAM_PID" 2>/dev/null; then
            echo "   the program ($PROGRAM_PID) is still running" >&2
        elif [ -n "$PROGRAM_STATUS" ]; then
            echo "   the program ($PROGRAM_PID) has ended, status $PROGRAM_STATUS" >&2
        elif [ "$BASHPID" = $$ ]; then
            local status=0
            wait "$PROGRAM_PID" 2>/dev/null || status=$?
            echo "   the program ($PROGRAM_PID) has ended, status $status" >&2
        else
            echo "   the program ($PROGRAM_PID) has ended" >&2
        fi
        local f
        for f in program.out program.err; do
            [ -s "$E2E_TMP/$f" ] && { echo "   its ${f#program.}:" >&2; tail -c 2000 "$E2E_TMP/$f" | sed 's/^/   | /' >&2; }
        done
    fi
    if compgen -G "$E2E_TMP/*.png" >/dev/null; then
        local keep
        keep=$E2E_ARTIFACTS/$(basename "$0" .sh)-$(date +%Y%m%d-%H%M%S)-$$
        mkdir -p "$keep" && cp "$E2E_TMP"/*.png "$E2E_TMP"/*.out "$E2E_TMP"/*.err "$keep"/ 2>/dev/null
        echo "   screenshots and output kept in $keep" >&2
    fi
}

fail() {
    echo "FAIL: $*" >&2
    report_failure
    exit 1
}

# Runs the command "$@" until it succeeds; fails with $1 after E2E_WAIT seconds. The condition
# alone decides: the loop sleeps only between tries.
wait_until() {
    local what=$1 deadline=$((SECONDS + E2E_WAIT))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$what (waited ${E2E_WAIT} s)"
        sleep 0.05
    done
}

# True while the program under test runs; a wait for its window fails at once when it has ended.
program_alive() { [ -z "$PROGRAM_PID" ] || kill -0 "$PROGRAM_PID" 2>/dev/null; }

note() { echo "-- $*"; }

# Creates the unprivileged user $1 once (servers that refuse root run as it); it owns no home and
# cannot log in.
ensure_test_user() {
    id -u "$1" >/dev/null 2>&1 && return 0
    useradd -M -s /usr/sbin/nologin "$1" 2>/dev/null || id -u "$1" >/dev/null 2>&1 ||
        fail "cannot create the user $1"
}

# Remembers a process to be stopped at the end.
started() {
    STARTED_PIDS+=("$1")
    remember_pid "$1"
}

# Starts Xvfb on a display of its own choosing and exports DISPLAY.
start_xvfb() {
    local fifo=$E2E_TMP/displayfd
    : >"$fifo"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 "$@" 3>"$fifo" >"$E2E_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    started "$XVFB_PID"
    xvfb_reported() {
        [ -s "$fifo" ] && return 0
        kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(tail -c 400 "$E2E_TMP/xvfb.log")"
        return 1
    }
    wait_until "Xvfb did not report its display" xvfb_reported
    export DISPLAY=":$(head -n1 "$fifo")"
}

# Starts openbox and waits until it is ready: it names its theme on the root window once it has
# read its configuration, some time after it has claimed the screen.
start_openbox() {
    openbox --sm-disable >/dev/null 2>&1 &
    started $!
    openbox_ready() { xprop -root _NET_SUPPORTING_WM_CHECK _OB_THEME 2>/dev/null | grep '^_OB_THEME(' >/dev/null; }
    wait_until "openbox did not start" openbox_ready
}

# Starts the program under test in the background; its pid is in PROGRAM_PID.
start_program() {
    PROGRAM_STATUS=
    SEEN=0
    # Emptied here, before the start: the background child opens them in its own time, and a wait
    # for output must never read the previous program's lines meanwhile.
    : >"$E2E_TMP/program.out"
    : >"$E2E_TMP/program.err"
    "$@" >>"$E2E_TMP/program.out" 2>>"$E2E_TMP/program.err" </dev/null &
    PROGRAM_PID=$!
    started "$PROGRAM_PID"
}

# The ids of the visible windows titled exactly $1. xdotool's search ends with an X error when a
# window it looks at is destroyed meanwhile, so an empty answer is only a miss: ask again.
visible_windows() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }

# Prints the id of the window titled $1, waiting for it; fails at once when the program has ended.
wait_window() {
    local id deadline=$((SECONDS + E2E_WAIT))
    while :; do
        id=$(visible_windows "$1" | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        program_alive || fail "the program ended before a window titled '$1' appeared"
        [ "$SECONDS" -lt "$deadline" ] || fail "no window titled '$1' appeared in ${E2E_WAIT} s"
        sleep 0.05
    done
}

# Waits until a visible window titled $1 has geometry $2 ("X Y W H") and prints its id. A switch
# rebuilds the window, often under the same id, so the window is looked up again each time.
wait_window_geometry() {
    local id got= deadline=$((SECONDS + E2E_WAIT))
    while :; do
        for id in $(visible_windows "$1"); do
            got=$(window_geometry "$id" 2>/dev/null || true)
            [ "$got" = "$2" ] && { echo "$id"; return 0; }
        done
        program_alive || fail "the program ended while window '$1' had geometry '$got', expected '$2'"
        [ "$SECONDS" -lt "$deadline" ] || fail "window '$1' has geometry '$got', expected '$2'"
        sleep 0.05
    done
}

# Waits until a visible window titled $1 has the inside size $2 ("W H") wherever it is, and prints
# its id; a switch back from full screen may rebuild it under another id.
wait_window_size() {
    local id got= deadline=$((SECONDS + E2E_WAIT))
    while :; do
        for id in $(visible_windows "$1"); do
            got=$(window_geometry "$id" 2>/dev/null | cut -d' ' -f3- || true)
            [ "$got" = "$2" ] && { echo "$id"; return 0; }
        done
        program_alive || fail "the program ended while window '$1' had size '$got', expected '$2'"
        [ "$SECONDS" -lt "$deadline" ] || fail "window '$1' has size '$got', expected '$2'"
        sleep 0.05
    done
}

# Waits for the program to end and sets EXIT_STATUS. Fails if it still runs after $1 seconds (a
# deadline for a hang, never a measure of speed).
wait_exit() {
    local deadline=$((SECONDS + $1))
    while kill -0 "$PROGRAM_PID" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the program did not end within $1 s"
        sleep 0.02
    done
    EXIT_STATUS=0
    wait "$PROGRAM_PID" || EXIT_STATUS=$?
    PROGRAM_STATUS=$EXIT_STATUS
}

# Fails unless the program is still running.
expect_running() {
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended: $*"
}

# Fails unless the program ended with status 0 within $1 seconds, and printed nothing.
expect_clean_exit() {
    wait_exit "$1"
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS, expected 0 ($(head -c 400 "$E2E_TMP/program.err"))"
    [ ! -s "$E2E_TMP/program.out" ] || fail "the program wrote to stdout"
    # Sanitizer builds report on stderr; anything else written there is a fault too.
    [ ! -s "$E2E_TMP/program.err" ] || fail "the program wrote to stderr: $(head -c 400 "$E2E_TMP/program.err")"
}

# Geometry of a window as "X Y WIDTH HEIGHT" (absolute position of its inside).
window_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print x, y, w, h}'
}

# Waits until window $1 has geometry $2 ("X Y W H"); fails with the last one seen.
wait_geometry() {
    local got= deadline=$((SECONDS + E2E_WAIT))
    while :; do
        got=$(window_geometry "$1" 2>/dev/null || true)
        [ "$got" = "$2" ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || fail "window geometry '$got', expected '$2'"
        sleep 0.05
    done
}

# Screenshot of window $1 (or "root") as a PNG at $2.
screenshot() {
    /usr/bin/import -silent -window "$1" "$2"
}

# True when a screenshot holds only black and the cube's three colours, each colour present, and
# every coloured pixel within radius $4 of ($2, $3); otherwise prints what is wrong.
cube_picture_ok() {
    "$CONVERT" "$1" -depth 8 txt:- | awk -v cx="$2" -v cy="$3" -v r="$4" '
        NR == 1 { next }
        {
            split($1, p, "[,:]"); x = p[1]; y = p[2]
            c = $2; gsub(/[()]/, "", c); split(c, v, ",")
            key = v[1] "," v[2] "," v[3]
            if (key == "0,0,0") next
            if (key != "85,255,85" && key != "85,255,255" && key != "255,85,85") {
                printf "unexpected colour %s at %d,%d\n", key, x, y; bad = 1; exit
            }
            seen[key]++
            dx = x - cx; dy = y - cy
            if (dx * dx + dy * dy > r * r) { printf "colour %s at %d,%d outside the circle\n", key, x, y; bad = 1; exit }
        }
        END {
            if (bad) exit 1
            if (!seen["85,255,85"] || !seen["85,255,255"] || !seen["255,85,85"]) {
                printf "missing colours: %d %d %d\n", seen["85,255,85"], seen["85,255,255"], seen["255,85,85"]; exit 1
            }
        }'
}

# Checks a screenshot as cube_picture_ok does.
check_cube_picture() {
    local why
    why=$(cube_picture_ok "$@") || fail "picture check failed for $1: $why"
}

# Screenshots window $1 (or "root") into $2 until the cube shows as cube_picture_ok $3 $4 $5 says:
# a new window's first frames, or a switch's, reach the screen a tick or two after it maps.
wait_cube_picture() {
    local why= deadline=$((SECONDS + E2E_WAIT))
    while :; do
        if screenshot "$1" "$2" 2>/dev/null; then why=$(cube_picture_ok "$2" "$3" "$4" "$5") && return 0; fi
        program_alive || fail "the program ended before its picture showed"
        [ "$SECONDS" -lt "$deadline" ] || fail "picture check failed for $2: $why"
        sleep 0.1
    done
}

# Screenshots window $1 into $3 until it differs from the picture in $2: the animation moves.
wait_picture_changes() {
    local before
    before=$("$CONVERT" "$2" rgb:- | md5sum)
    changed() { screenshot "$1" "$2" 2>/dev/null && [ "$("$CONVERT" "$2" rgb:- | md5sum)" != "$before" ]; }
    wait_until "the picture in $2 never changed" changed "$1" "$3"
}

# Types key $1 (xdotool key syntax) until the program ends, then expects a clean exit: a key typed
# in the moment between the window's mapping and its first round of events is lost, as on any
# desktop, so one press is not a condition.
press_until_exit() { repeat_until_exit xdotool key "$1"; }

# Runs the command "$@" (one typed key) until the program ends, then expects a clean exit.
repeat_until_exit() {
    local deadline=$((SECONDS + E2E_WAIT)) i
    while kill -0 "$PROGRAM_PID" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the program did not end on: $*"
        "$@"
        for ((i = 0; i < 20; i++)); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.05; done
    done
    expect_clean_exit "$E2E_WAIT"
}

# The frame of window $1 (its inside plus _NET_FRAME_EXTENTS) lies wholly on a screen of $2 x $3
# and is centred on it to the pixel.
check_frame_centred() {
    local x y w h left right top bottom
    extents_set() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep = >/dev/null; }
    wait_until "openbox gave window $1 no frame extents" extents_set "$1"
    read -r x y w h <<<"$(window_geometry "$1")"
    read -r left right top bottom <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
    local ox=$((x - left)) oy=$((y - top)) ow=$((w + left + right)) oh=$((h + top + bottom))
    [ "$ox" -ge 0 ] && [ "$oy" -ge 0 ] && [ $((ox + ow)) -le "$2" ] && [ $((oy + oh)) -le "$3" ] ||
        fail "frame at $ox,$oy size ${ow}x$oh is not wholly on the ${2}x$3 screen"
    [ $((ox - ($2 - ow) / 2)) -ge -1 ] && [ $((ox - ($2 - ow) / 2)) -le 1 ] &&
        [ $((oy - ($3 - oh) / 2)) -ge -1 ] && [ $((oy - ($3 - oh) / 2)) -le 1 ] ||
        fail "frame at $ox,$oy size ${ow}x$oh is not centred"
}

# Sends a close request (WM_DELETE_WINDOW) to window $1.
send_close() { "$PY" "$E2E_LIB/xclient.py" close "$1"; }

# Gives window $1 the keyboard focus.
focus_window() { xdotool windowfocus --sync "$1"; }

# Waits until window $1 has the keyboard focus (a window manager gives it some time after mapping),
# so that typed keys reach it.
wait_focus() {
    has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
    wait_until "window $1 never got the keyboard focus" has_focus "$1"
}

# The cells of the charset example for text_cells.py: code (r - 1) * 16 + (c - 1) at row r, column c.
charset_cells() {
    local r c
    for ((r = 1; r <= 16; r++)); do
        for ((c = 1; c <= 16; c++)); do echo "$r $c $(((r - 1) * 16 + c - 1))"; done
    done
}

# The key printer (tests/e2e_keys) prints every polled code as hex, one a line; the key scripts
# type a period (2e) after each case as a separator. The cases' lines start after line KEY_START.
KEY_START=1

# Makes sure typed keys reach the key printer before the cases begin (a window may miss keys typed
# before it holds the keyboard): types a period with command $1 until one arrives, then a q with
# command $2; the cases' lines start after that q (71), behind any late period.
sync_key_printer() {
    wait_output '^ready$'
    local deadline=$((SECONDS + E2E_WAIT)) i
    until grep -qx 2e "$E2E_TMP/program.out"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "no typed key reached the key printer"
        program_alive || fail "the key printer ended"
        $1
        for ((i = 0; i < 20; i++)); do grep -qx 2e "$E2E_TMP/program.out" && break; sleep 0.05; done
    done
    $2
    wait_output '^71$'
    KEY_START=$(grep -m1 -nx 71 "$E2E_TMP/program.out" | cut -d: -f1)
}

# The number of separators among the cases' lines.
case_separators() { tail -n +$((KEY_START + 1)) "$E2E_TMP/program.out" | grep -cx 2e || true; }

# Waits until $1 separators have arrived, then ends the printer; fails when it wrote to stderr.
finish_key_printer() {
    local deadline=$((SECONDS + E2E_WAIT))
    while [ "$(case_separators)" -lt "$1" ] && [ "$SECONDS" -lt "$deadline" ]; do
        program_alive || break
        sleep 0.05
    done
    stop_pid "$PROGRAM_PID"
    [ ! -s "$E2E_TMP/program.err" ] || fail "the key printer wrote to stderr: $(head -c 600 "$E2E_TMP/program.err")"
}

# Compares the codes polled between separators, one chunk per case, with the cases
# ("name|keys|expected hex"); prints each mismatch, labelled $1, and counts it in failures.
# KEY_CHUNKS keeps every chunk, those after the cases included.
compare_key_cases() {
    local label=$1 c name keys expected i=0
    shift
    mapfile -t KEY_CHUNKS < <(awk -v start="$KEY_START" 'NR > start { if ($0 == "2e") { print line; line = "" } else line = line (line == "" ? "" : " ") $0 }' \
        "$E2E_TMP/program.out")
    for c in "$@"; do
        IFS='|' read -r name keys expected <<<"$c"
        if [ "${KEY_CHUNKS[i]-<missing>}" != "$expected" ]; then
            echo "FAIL $label$name: got '${KEY_CHUNKS[i]-<missing>}', expected '$expected'" >&2
            failures=$((failures + 1))
        fi
        i=$((i + 1))
    done
}

# Kills the display server $1 (named $2 in the report) outright and expects the program to end
# with status 0; a generous guard against a hang, the time it took is only reported.
kill_server_expect_end() {
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    local killed_at
    killed_at=$(date +%s%N)
    expect_clean_exit "$E2E_WAIT"
    note "ended $(( ($(date +%s%N) - killed_at) / 1000000 )) ms after the $2 was killed"
}

# Waits until the program's output has a line matching $1 (an extended regular expression) after
# the line matched last; the states come in order.
SEEN=0
output_has() {
    local n
    n=$(tail -n +$((SEEN + 1)) "$E2E_TMP/program.out" | grep -nE "$1" | head -n1 | cut -d: -f1 || true)
    [ -n "$n" ] && SEEN=$((SEEN + n))
}

# Runs the command "$2"... (one typed key) until the program's output shows a line matching $1,
# in order as wait_output: a first key from a new virtual keyboard may be lost.
retype_until_output() {
    local pattern=$1 deadline=$((SECONDS + E2E_WAIT)) i
    shift
    while :; do
        "$@"
        for ((i = 0; i < 20; i++)); do output_has "$pattern" && return 0; sleep 0.05; done
        [ "$SECONDS" -lt "$deadline" ] || fail "no output line matching '$pattern' after: $*"
    done
}

wait_output() {
    local n deadline=$((SECONDS + E2E_WAIT))
    while [ "$SECONDS" -lt "$deadline" ]; do
        n=$(tail -n +$((SEEN + 1)) "$E2E_TMP/program.out" | grep -nE "$1" | head -n1 | cut -d: -f1 || true)
        if [ -n "$n" ]; then
            SEEN=$((SEEN + n))
            return 0
        fi
        sleep 0.05
    done
    fail "no output line matching '$1'; got: $(tail -n 5 "$E2E_TMP/program.out" | tr '\n' '|')"
}

# The pixels of screenshot $1 that are not black, as "x,y " in order.
painted_pixels() {
    "$CONVERT" "$1" -depth 8 txt:- | awk 'NR > 1 && $2 != "(0,0,0)" { split($1, p, "[,:]"); print p[1] "," p[2] }' |
        sort -t, -k2n -k1n | tr '\n' ' '
}
