# Shared by the end-to-end scripts: a private X server, an optional window manager, the program
# under test, and checks on windows and screenshots. Every process is started here and stopped by
# its own process id when the script ends.
set -euo pipefail

E2E_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PY=/usr/bin/python3            # Debian's python, with python3-xlib
CONVERT=/usr/bin/convert       # ImageMagick itself, whatever else is first on PATH
E2E_TMP=$(mktemp -d)
STARTED_PIDS=()
XVFB_PID=

cleanup() {
    local pid
    for ((i = ${#STARTED_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${STARTED_PIDS[i]}
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$E2E_TMP"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

note() { echo "-- $*"; }

# Remembers a process to be stopped at the end.
started() { STARTED_PIDS+=("$1"); }

# Starts Xvfb on a display of its own choosing and exports DISPLAY.
start_xvfb() {
    local fifo=$E2E_TMP/displayfd
    : >"$fifo"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 "$@" 3>"$fifo" >/dev/null 2>&1 &
    XVFB_PID=$!
    started "$XVFB_PID"
    for _ in $(seq 200); do
        [ -s "$fifo" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start"
        sleep 0.05
    done
    [ -s "$fifo" ] || fail "Xvfb did not report its display"
    export DISPLAY=":$(head -n1 "$fifo")"
}

# Starts openbox and waits until it is ready: it names its theme on the root window once it has
# read its configuration, some time after it has claimed the screen.
start_openbox() {
    openbox --sm-disable >/dev/null 2>&1 &
    started $!
    for _ in $(seq 400); do
        xprop -root _NET_SUPPORTING_WM_CHECK _OB_THEME 2>/dev/null | grep -q '^_OB_THEME(' && return 0
        sleep 0.05
    done
    fail "openbox did not start"
}

# Starts the program under test in the background; its pid is in PROGRAM_PID.
start_program() {
    "$@" >"$E2E_TMP/program.out" 2>"$E2E_TMP/program.err" </dev/null &
    PROGRAM_PID=$!
    started "$PROGRAM_PID"
}

# Prints the id of the window titled $1, waiting for it (failure after a generous timeout).
wait_window() {
    local id
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) || true
    [ -n "$id" ] || fail "no window titled '$1' appeared"
    echo "$id"
}

# Waits until a visible window titled $1 has geometry $2 ("X Y W H") and prints its id. A switch
# rebuilds the window, often under the same id, so the window is looked up again each time.
wait_window_geometry() {
    local id got=
    for _ in $(seq 400); do
        for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
            got=$(window_geometry "$id" 2>/dev/null || true)
            [ "$got" = "$2" ] && { echo "$id"; return 0; }
        done
        sleep 0.05
    done
    fail "window '$1' has geometry '$got', expected '$2'"
}

# Waits until a visible window titled $1 has the inside size $2 ("W H") wherever it is, and prints
# its id; a switch back from full screen may rebuild it under another id.
wait_window_size() {
    local id got=
    for _ in $(seq 200); do
        for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
            got=$(window_geometry "$id" 2>/dev/null | cut -d' ' -f3- || true)
            [ "$got" = "$2" ] && { echo "$id"; return 0; }
        done
        sleep 0.05
    done
    fail "window '$1' has size '$got', expected '$2'"
}

# Waits for the program to end and sets EXIT_STATUS. Fails if it still runs after $1 seconds.
wait_exit() {
    local seconds=$1
    for _ in $(seq $((seconds * 100))); do
        kill -0 "$PROGRAM_PID" 2>/dev/null || break
        sleep 0.01
    done
    if kill -0 "$PROGRAM_PID" 2>/dev/null; then fail "the program did not end within ${seconds} s"; fi
    EXIT_STATUS=0
    wait "$PROGRAM_PID" || EXIT_STATUS=$?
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
    local got=
    for _ in $(seq 200); do
        got=$(window_geometry "$1" 2>/dev/null || true)
        [ "$got" = "$2" ] && return 0
        sleep 0.05
    done
    fail "window geometry '$got', expected '$2'"
}

# Screenshot of window $1 (or "root") as a PNG at $2.
screenshot() {
    /usr/bin/import -silent -window "$1" "$2"
}

# Checks a screenshot: only black and the cube's three colours, each colour present, and every
# coloured pixel within radius $4 of ($2, $3).
check_cube_picture() {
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
        }' || fail "picture check failed for $1"
}

# The frame of window $1 (its inside plus _NET_FRAME_EXTENTS) lies wholly on a screen of $2 x $3
# and is centred on it to the pixel.
check_frame_centred() {
    local x y w h left right top bottom
    for _ in $(seq 100); do xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q = && break; sleep 0.05; done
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

# The cells of the charset example for text_cells.py: code (r - 1) * 16 + (c - 1) at row r, column c.
charset_cells() {
    local r c
    for ((r = 1; r <= 16; r++)); do
        for ((c = 1; c <= 16; c++)); do echo "$r $c $(((r - 1) * 16 + c - 1))"; done
    done
}

# The key printer (tests/e2e_keys) prints every polled code as hex, one a line; the key scripts
# type a period (2e) after each case as a separator.
# Waits until $1 separators have arrived, then ends the printer; fails when it wrote to stderr.
finish_key_printer() {
    for _ in $(seq 400); do
        [ "$(grep -cx 2e "$E2E_TMP/program.out")" -ge "$1" ] && break
        sleep 0.05
    done
    kill "$PROGRAM_PID"
    wait "$PROGRAM_PID" 2>/dev/null || true
    [ ! -s "$E2E_TMP/program.err" ] || fail "the key printer wrote to stderr: $(head -c 600 "$E2E_TMP/program.err")"
}

# Compares the codes polled between separators, one chunk per case, with the cases
# ("name|keys|expected hex"); prints each mismatch, labelled $1, and counts it in failures.
# KEY_CHUNKS keeps every chunk, those after the cases included.
compare_key_cases() {
    local label=$1 c name keys expected i=0
    shift
    mapfile -t KEY_CHUNKS < <(awk 'NR > 1 { if ($0 == "2e") { print line; line = "" } else line = line (line == "" ? "" : " ") $0 }' \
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
    { kill -KILL "$1"; wait "$1"; } 2>/dev/null || true
    local killed_at
    killed_at=$(date +%s%N)
    expect_clean_exit 10
    note "ended $(( ($(date +%s%N) - killed_at) / 1000000 )) ms after the $2 was killed"
}

# Waits until the program's output has a line matching $1 (an extended regular expression) after
# the line matched last; the states come in order.
SEEN=0
wait_output() {
    local n
    for _ in $(seq 400); do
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
