#!/usr/bin/env bash
# Builds the Windows programs and runs the Windows tests under Wine, in an X server and a Wine
# prefix of their own: the unit tests through ctest, cube.exe through the DirectX and GDI back
# ends (window, picture, motion, desktop saver settings untouched, ending by key, close request and
# Alt+F4, with the time from each ending's request to the window's disappearance, reported, also
# with Wine's default managed windows), the fallback to GDI without DirectDraw or DirectInput,
# Alt+Enter, the key tables as real key events reach the window, the mouse, title and display modes
# through DirectX, GDI and OpenGL, mouse_paint.exe, the BGI bar chart, text (charset.exe's glyphs
# and a typed line),
# gl_cube.exe through Wine's opengl32 on Mesa, and a C-only CMake project built against the
# installed library. Every process started here is stopped by its own
# id at the end.
# Usage: tests/wine/run.sh            (from anywhere; JOBS sets the build's parallelism)
set -euo pipefail
cd "$(dirname "$0")/../.."

WINE=/usr/bin/wine
WINESERVER=/usr/bin/wineserver
PY=/usr/bin/python3
CONVERT=/usr/bin/convert
XCLIENT=tests/e2e/lib/xclient.py
BUILD=build/windows
CUBE=$BUILD/cube.exe
PROBE=$BUILD/tests/key_probe.exe
BLACK=000000
CUBE_COLOURS=(55FF55 55FFFF FF5555)  # palette entries 10, 11 and 12 of the cube's edges

started_at=$(date +%s)
failures=0
# The generous deadline of every wait for a condition, in seconds: Wine under load is slow to start.
WAIT=${E2E_WAIT:-90}
WORK=$(mktemp -d /tmp/wine-tests.XXXXXX)
XVFB_PID=
WINE_PIDS=()

log() { printf '[wine %3ds] %s\n' "$(($(date +%s) - started_at))" "$*"; }
ok() { log "ok: $*"; }
fail() {
    log "FAIL: $*"
    failures=$((failures + 1))
}

source tests/e2e/lib/processes.bash

cleanup() {
    set +e
    local pid
    for pid in "${WINE_PIDS[@]}"; do stop_pid "$pid"; done
    if [ -d "$WORK/prefix" ]; then
        WINEPREFIX=$WORK/prefix "$WINESERVER" -k 2>/dev/null
        WINEPREFIX=$WORK/prefix timeout 30 "$WINESERVER" -w 2>/dev/null
    fi
    [ -z "$XVFB_PID" ] || stop_pid "$XVFB_PID"
    # A failed run keeps the screenshots it judged and what the programs printed.
    if [ "$failures" -gt 0 ]; then
        local keep=${E2E_ARTIFACTS:-/tmp/pscreen-e2e-failures}/wine-$(date +%Y%m%d-%H%M%S)-$$
        mkdir -p "$keep" && find "$WORK" -maxdepth 1 -type f -exec cp {} "$keep"/ \;
        log "screenshots and program output kept in $keep"
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# --- build ---
log "cross build (preset windows)"
cmake --preset windows >/dev/null
cmake --build "$BUILD" -j "${JOBS:-2}"

# --- X server ---
# start_xvfb SIZE: a new X server with a screen of SIZE (WxH); exports DISPLAY.
start_xvfb() {
    : >"$WORK/display"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$1x24" 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local end=$((SECONDS + WAIT))
    while [ "$SECONDS" -lt "$end" ]; do
        [ -s "$WORK/display" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || { cat "$WORK/xvfb.log"; exit 1; }
        sleep 0.05
    done
    [ -s "$WORK/display" ] || { echo "Xvfb reported no display" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$WORK/display")"
}
start_xvfb 1024x768

# --- Wine prefix ---
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all
# No Mono or Gecko installer dialogs; no debugger left waiting on a crashed program.
BASE_OVERRIDES="mscoree,mshtml=;winedbg.exe=d"
export WINEDLLOVERRIDES=$BASE_OVERRIDES
log "new Wine prefix in $WINEPREFIX"
mkdir -p "$WINEPREFIX"
"$WINESERVER" -p
"$WINE" wineboot --init >"$WORK/wineboot.log" 2>&1 || { cat "$WORK/wineboot.log"; exit 1; }
# Unmanaged windows, so Wine draws the frame that the window checks below look at; the timing
# section at the end runs with Wine's default managed windows as well.
"$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1

# --- unit tests ---
log "unit tests under Wine through ctest"
if ctest --preset windows -j "${JOBS:-2}"; then ok "unit tests"; else fail "unit tests"; fi
# The checks below see that the server's saver settings stay as they are: start from the default.
xset s default
SAVER_DEFAULT=$(xset q | awk '/timeout:/ {print $2; exit}')

# --- a C-only project against the installed Windows library ---
# project(x C) links the exported static target with the C compiler: the target names the C++
# runtime itself, and libpng is inside the library. Built against the install of the build above,
# and run headless: it draws, saves the page as PNG and loads it back.
log "a C-only CMake project against the installed library"
c_project_status=0
{
    cmake --install "$BUILD" --prefix "$WORK/install" &&
        cmake -S tests/consumer/c_project -B "$WORK/c_project" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
            -Dpscreen_DIR="$WORK/install/lib/cmake/pscreen" &&
        cmake --build "$WORK/c_project"
} >"$WORK/c_project.log" 2>&1 || c_project_status=$?
if [ "$c_project_status" != 0 ]; then
    fail "C-only project: configure or build (status $c_project_status)"
    tail -n 30 "$WORK/c_project.log"
elif ! grep -q "^build c_static.exe: C_EXECUTABLE_LINKER" "$WORK/c_project/build.ninja"; then
    fail "C-only project: c_static.exe was not linked by the C compiler"
else
    picture=$("$WINE" winepath -w "$WORK/c_project/c_static.png" 2>/dev/null | tr -d '\r')
    said=$(timeout "$WAIT" "$WINE" "$WORK/c_project/c_static.exe" "$picture" 2>"$WORK/c_project.err") || true
    if [ "$(tr -d '\r' <<<"$said")" = drawn ] && [ -s "$WORK/c_project/c_static.png" ]; then
        ok "C-only project: c_static.exe linked by the C compiler draws, saves a PNG and loads it back"
    else
        fail "C-only project: c_static.exe said '$said': $(head -c 500 "$WORK/c_project.err")"
    fi
    said=$(timeout "$WAIT" "$WINE" "$WORK/c_project/c_prefixed.exe" 2>"$WORK/c_project.err") || true
    if [ "$(tr -d '\r' <<<"$said")" = prefixed ]; then
        ok "C-only project: c_prefixed.exe keeps its own screen_width and screen_locate beside the prefixed names"
    else
        fail "C-only project: c_prefixed.exe said '$said': $(head -c 500 "$WORK/c_project.err")"
    fi
fi

# --- helpers ---

# Starts a Windows program in the background: launch OUTPUT [VAR=value...] EXE. Sets PID.
launch() {
    local out=$1
    shift
    local vars=()
    while [ $# -gt 1 ]; do
        vars+=("$1")
        shift
    done
    # Emptied before the start, never by the background child: no wait may read a previous run's lines.
    : >"$out"
    : >"$out.err"
    env "${vars[@]}" "$WINE" "$1" >>"$out" 2>>"$out.err" &
    PID=$!
    WINE_PIDS+=("$PID")
}

# Starts a Windows program and finds its window: launch_window NAME TITLE [VAR=value...] EXE. Sets
# PID and WID; when no window titled TITLE appears, fails NAME, ends the program and returns 1.
launch_window() {
    local name=$1 title=$2
    shift 2
    launch "$WORK/$name.out" "$@"
    WID=$(find_window "$title" "$PID")
    [ -n "$WID" ] && return 0
    fail "$name: no window titled $title"
    wait_exit "$PID" 1
    report_program "$name" "$WORK/$name.out"
    return 1
}

# Tells what a program that failed a check did: its exit status (STATUS) or that it still runs,
# and the end of what it printed: report_program NAME OUTPUT [PID].
report_program() {
    local name=$1 out=$2 pid=${3:-}
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        log "  $name: the program is still running"
    else
        log "  $name: the program ended with status ${STATUS:-unknown}"
    fi
    local f
    for f in "$out" "$out.err"; do
        [ -s "$f" ] && tail -c 1500 "$f" | sed "s/^/  $name | /"
    done
    return 0
}

# Waits up to SECONDS for process PID to end; sets STATUS to its exit status, or "hung".
wait_exit() {
    local pid=$1 end=$((SECONDS + $2))
    while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do sleep 0.05; done
    if kill -0 "$pid" 2>/dev/null; then
        stop_pid "$pid"
        STATUS=hung
        return
    fi
    STATUS=0
    wait "$pid" || STATUS=$?
}

# The visible X window titled exactly TITLE, waiting for it; empty when none appears in WAIT
# seconds, or at once when process PID (if given) has ended. Each search is asked anew: xdotool's
# --sync gives up for good when a window it looks at is destroyed meanwhile (an X error), and under
# load Wine's short-lived windows make that likely.
find_window() {
    local title=$1 pid=${2:-} end=$((SECONDS + WAIT)) w
    while [ "$SECONDS" -lt "$end" ]; do
        w=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1 || true)
        [ -n "$w" ] && { echo "$w"; return; }
        [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
}

# Waits until the program's window is a window other than OLD (a rebuilt window), framed (narrower
# than the screen) or, with KIND full, covering the screen's width; prints the new id.
find_new_window() {
    local title=$1 old=$2 kind=${3:-framed} w width end=$((SECONDS + WAIT))
    while [ "$SECONDS" -lt "$end" ]; do
        w=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1 || true)
        if [ -n "$w" ] && [ "$w" != "$old" ]; then
            width=$(xwininfo -id "$w" 2>/dev/null | awk '/^ *Width:/ {print $2}')
            if [ "$kind" = full ]; then
                [ "$width" = 1024 ] && { echo "$w"; return; }
            else
                [ -n "$width" ] && [ "$width" -lt 1024 ] && { echo "$w"; return; }
            fi
        fi
        sleep 0.05
    done
}

screenshot() { import -window "$1" "png:$2" 2>/dev/null; }

# The colours of an image region as upper-case hex, one per line: colours FILE GEOMETRY.
colours() {
    "$CONVERT" "$1" -crop "$2" +repage -alpha off -depth 8 -format %c histogram:info:- |
        grep -o '#[0-9A-Fa-f]\{6\}' | tr -d '#' | tr a-f A-F | sort -u
}

# X window geometry as "x y width height".
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x, y, w, h}'
}

saver_timeout() { xset q | awk '/timeout:/ {print $2; exit}'; }

# Where the client area lies inside the X window: Wine draws the frame of an unmanaged window
# itself, with equal borders left, right and below.
client_origin() {
    local w=$1 h=$2
    CLIENT_X=$(((w - 640) / 2))
    CLIENT_Y=$((h - 480 - CLIENT_X))
}

# True when the client region of the screenshot holds only black and the cube's colours, all four.
cube_picture() {
    local shot=$1 found c
    found=$(colours "$shot" "640x480+$CLIENT_X+$CLIENT_Y")
    for c in $found; do
        [[ " $BLACK ${CUBE_COLOURS[*]} " == *" $c "* ]] || return 1
    done
    for c in $BLACK "${CUBE_COLOURS[@]}"; do
        grep -qx "$c" <<<"$found" || return 1
    done
}

# The window and its picture: a 640 x 480 client area centred on the 1024 x 768 screen, black
# with the cube's three colours, moving, and bounded by the frame on all four sides.
check_window() {
    local what=$1 wid=$2 x y w h shot=$WORK/$1 i strip c outside
    read -r x y w h < <(geometry "$wid")
    client_origin "$w" "$h"
    if [ "$w" -gt 640 ] && [ "$h" -gt 480 ] && [ "$x" -eq $(((1024 - w) >> 1)) ] && [ "$y" -eq $(((768 - h) >> 1)) ]; then
        ok "$what: window ${w}x$h at $x,$y, centred"
    else
        fail "$what: window ${w}x$h at $x,$y is not a centred framed 640x480 client"
    fi
    wait_cube_shown "$wid" "$shot-1.png"
    if cube_picture "$shot-1.png"; then
        ok "$what: client area 640x480 shows the cube's three colours on black"
    else
        fail "$what: no cube picture; client colours: $(colours "$shot-1.png" "640x480+$CLIENT_X+$CLIENT_Y" | tr '\n' ' ')"
    fi
    # Each side of the client area borders on the frame, so the picture is no larger.
    outside=0
    for strip in "642x1+$((CLIENT_X - 1))+$((CLIENT_Y - 1))" "642x1+$((CLIENT_X - 1))+$((CLIENT_Y + 480))" \
        "1x482+$((CLIENT_X - 1))+$((CLIENT_Y - 1))" "1x482+$((CLIENT_X + 640))+$((CLIENT_Y - 1))"; do
        for c in $(colours "$shot-1.png" "$strip"); do
            [[ " $BLACK ${CUBE_COLOURS[*]} " == *" $c "* ]] || { outside=$((outside + 1)); break; }
        done
    done
    if [ "$outside" -eq 4 ]; then ok "$what: the picture ends at the client area's edges"; else fail "$what: picture not bounded by the frame"; fi
    if wait_new_frame "$wid" "$shot-1.png" "$shot-2.png"; then
        ok "$what: the picture moves"
    else
        fail "$what: the picture does not move"
    fi
}

# Screenshots WID into SHOT until its client area shows the cube (true), or WAIT seconds pass; the
# first frames reach a new window a moment after it maps. Sets CLIENT_X, CLIENT_Y.
wait_cube_shown() {
    local wid=$1 shot=$2 end=$((SECONDS + WAIT)) w h
    read -r _ _ w h < <(geometry "$wid")
    client_origin "$w" "$h"
    while [ "$SECONDS" -lt "$end" ]; do
        screenshot "$wid" "$shot" && cube_picture "$shot" && return 0
        sleep 0.2
    done
    return 1
}

# Screenshots WID into NEW until it differs from the picture in OLD (true), or WAIT seconds pass.
wait_new_frame() {
    local wid=$1 old=$2 new=$3 end=$((SECONDS + WAIT)) before
    before=$("$CONVERT" "$old" rgb:- | md5sum)
    while [ "$SECONDS" -lt "$end" ]; do
        screenshot "$wid" "$new" && [ "$("$CONVERT" "$new" rgb:- | md5sum)" != "$before" ] && return 0
        sleep 0.1
    done
    return 1
}

# Milliseconds from START (date +%s%N) until window WID is no longer shown; "never" after WAIT s.
gone_ms() {
    local wid=$1 start=$2 state end=$((SECONDS + WAIT))
    while [ "$SECONDS" -lt "$end" ]; do
        state=$(xwininfo -id "$wid" 2>/dev/null | awk '/Map State:/ {print $3}')
        if [ "$state" != IsViewable ]; then
            echo $((($(date +%s%N) - start) / 1000000))
            return
        fi
        sleep 0.01
    done
    echo never
}

TIMINGS=()
# Set to 0 for runs that only end the program and time it, without the window checks.
WINDOW_CHECKS=1

# One run of cube.exe ended in one way: cube_run NAME ENDING [VAR=value...]. The time from the
# ending's request to the window's disappearance is reported, never judged: a shared machine's
# load decides it as much as the program.
cube_run() {
    local name=$1 ending=$2 wid start gone
    shift 2
    launch "$WORK/$name.out" "$@" "$CUBE"
    local pid=$PID
    wid=$(find_window cube "$pid")
    if [ -z "$wid" ]; then
        fail "$name: no window titled cube"
        wait_exit "$pid" 1
        report_program "$name" "$WORK/$name.out"
        return
    fi
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    # The program takes its ending once its frames show: its window then handles events.
    if ! wait_cube_shown "$wid" "$WORK/$name-ready.png"; then
        fail "$name: the cube never showed"
        report_program "$name" "$WORK/$name.out" "$pid"
    fi
    case $ending in
        key)
            if [ "$WINDOW_CHECKS" = 1 ]; then
                check_window "$name" "$wid"
                if [ "$(saver_timeout)" = "$SAVER_DEFAULT" ]; then ok "$name: the server's saver setting untouched while open"; else fail "$name: saver timeout changed to $(saver_timeout)"; fi
                xdotool key shift
                # Two frames after the Shift the program has handled it (events come between frames).
                wait_new_frame "$wid" "$WORK/$name-ready.png" "$WORK/$name-shift1.png" &&
                    wait_new_frame "$wid" "$WORK/$name-shift1.png" "$WORK/$name-shift2.png" || true
                if kill -0 "$pid" 2>/dev/null; then ok "$name: Shift alone does not end it"; else fail "$name: ended by Shift"; fi
            fi
            start=$(date +%s%N)
            xdotool key a
            ;;
        close)
            # Timed from the moment the sender has sent, not from its start-up.
            "$PY" "$XCLIENT" close "$wid"
            start=$(date +%s%N)
            ;;
        alt-f4)
            start=$(date +%s%N)
            xdotool key alt+F4
            ;;
    esac
    gone=$(gone_ms "$wid" "$start")
    log "timing: $name: $ending -> window gone after $gone ms"
    TIMINGS+=("$name: $ending -> window gone after $gone ms")
    wait_exit "$pid" "$WAIT"
    if [ "$STATUS" = 0 ]; then ok "$name: ended by $ending with status 0"; else fail "$name: $ending gave status $STATUS"; report_program "$name" "$WORK/$name.out"; fi
    if [ "$ending" = key ]; then
        if [ "$(saver_timeout)" = "$SAVER_DEFAULT" ]; then ok "$name: the server's saver setting untouched after"; else fail "$name: saver timeout left at $(saver_timeout)"; fi
    fi
}

# The key probe, started and waited for: probe_start NAME [VAR=value...]. Sets PID and WID.
probe_start() {
    local name=$1 i
    shift
    PROBE_OUT=$WORK/$name.probe
    launch "$PROBE_OUT" "$@" "$PROBE"
    local end=$((SECONDS + WAIT))
    while [ "$SECONDS" -lt "$end" ]; do
        grep -q '^ready' "$PROBE_OUT" 2>/dev/null && break
        kill -0 "$PID" 2>/dev/null || break
        sleep 0.05
    done
    WID=$(find_window key_probe "$PID")
    [ -n "$WID" ] || { fail "$name: no window titled key_probe"; report_program "$name" "$PROBE_OUT" "$PID"; }
    [ -n "$WID" ] && xdotool windowfocus --sync "$WID" 2>/dev/null || true
}

# Ends the probe with Alt+F4 and waits for it; fails the test NAME if it does not end with 0.
probe_end() {
    local name=$1
    xdotool key alt+F4
    wait_exit "$PID" "$WAIT"
    [ "$STATUS" = 0 ] || { fail "$name: probe ended with status $STATUS"; report_program "$name" "$PROBE_OUT"; }
}

probe_value() { awk -v k="$1" '$1 == k {print $2; exit}' "$PROBE_OUT"; }

# --- the demonstration through each back end ---
for driver in DirectX GDI; do
    log "cube.exe with SCREEN_DRIVER=$driver"
    cube_run "$driver-key" key SCREEN_DRIVER=$driver
    cube_run "$driver-close" close SCREEN_DRIVER=$driver
    cube_run "$driver-altf4" alt-f4 SCREEN_DRIVER=$driver
done

# --- which back end serves ---
log "back-end choice and fallback"
check_driver() {
    local name=$1 expected=$2
    shift 2
    probe_start "$name" "$@"
    local got
    got=$(probe_value driver)
    probe_end "$name"
    if [ "$got" = "$expected" ]; then ok "$name: $expected serves"; else fail "$name: expected $expected, got '${got:-none}'"; fi
}
check_driver default DirectX
check_driver no-ddraw GDI "WINEDLLOVERRIDES=mscoree,mshtml,ddraw=;winedbg.exe=d"
check_driver no-dinput GDI "WINEDLLOVERRIDES=mscoree,mshtml,dinput=;winedbg.exe=d"
check_driver directx-named-no-ddraw GDI SCREEN_DRIVER=DirectX "WINEDLLOVERRIDES=mscoree,mshtml,ddraw=;winedbg.exe=d"
check_driver opengl-named DirectX SCREEN_DRIVER=OpenGL
log "cube.exe without ddraw.dll"
cube_run no-ddraw key "WINEDLLOVERRIDES=mscoree,mshtml,ddraw=;winedbg.exe=d"

# With Wine's Direct3D on its GDI renderer, DirectDraw refuses surfaces in video memory
# (DDERR_NODIRECTDRAWHW): DirectX must still serve, from system memory.
log "DirectX where video memory is refused"
"$WINE" reg add 'HKCU\Software\Wine\Direct3D' /v renderer /t REG_SZ /d gdi /f >/dev/null 2>&1
check_driver system-memory DirectX SCREEN_DRIVER=DirectX
cube_run system-memory key SCREEN_DRIVER=DirectX
"$WINE" reg delete 'HKCU\Software\Wine\Direct3D' /v renderer /f >/dev/null 2>&1

# --- probe facts: client size, screen saver ---
for driver in DirectX GDI; do
    probe_start "$driver-facts" SCREEN_DRIVER=$driver
    read -r _ cw ch < <(grep '^client' "$PROBE_OUT" || echo "client - -")
    if [ "$cw $ch" = "640 480" ]; then ok "$driver: client area 640x480"; else fail "$driver: client area ${cw}x$ch"; fi
    probe_end "$driver-facts"
    # The saver is held off through the update thread's execution state, never by the desktop's
    # setting, which stays on throughout.
    if [ "$(probe_value saver-before) $(probe_value saver-open) $(probe_value saver-after)" = "1 1 1" ]; then
        ok "$driver: the desktop's screen-saver setting stays on before, while open and after"
    else
        fail "$driver: screen saver before/open/after: $(probe_value saver-before) $(probe_value saver-open) $(probe_value saver-after)"
    fi
done

# --- Alt+Enter: a switch request, never a key ---
for driver in DirectX GDI; do
    probe_start "$driver-switch" SCREEN_DRIVER=$driver
    old=$WID
    xdotool key alt+Return
    # The desktop here offers no 640-wide display mode: DirectX keeps the desktop's mode and
    # covers the screen; GDI, which has no full screen, comes back windowed.
    kind=framed
    [ "$driver" = DirectX ] && kind=full
    new=$(find_new_window key_probe "$old" $kind)
    if [ -n "$new" ]; then
        ok "$driver: Alt+Enter rebuilt the window ($kind)"
        WID=$new
        xdotool windowfocus --sync "$WID" 2>/dev/null || true
    else
        fail "$driver: no new window after Alt+Enter"
    fi
    xdotool key F1
    probe_end "$driver-switch"
    got=$(awk '$1 == "key" {printf "%s ", $2}' "$PROBE_OUT")
    if [ "$got" = "ff3b ff6b " ]; then ok "$driver: Alt+Enter queued nothing, keys still arrive"; else fail "$driver: keys after Alt+Enter: $got"; fi
done

# --- key table through real key events ---
# Each case: xdotool arguments (raw key codes for the keypad) and the polled keys it must add.
# Keypad 8 is key code 80, keypad 5 is 84; Num Lock is off unless a case turns it on.
KEY_CASES=(
    "a|61" "shift+a|41" "ctrl+a|01" "Escape|1b" "Return|0d" "KP_Enter|0d" "BackSpace|08" "Tab|09"
    "space|20" "F1|ff3b" "shift+F1|ff54" "ctrl+F1|ff5e" "alt+F1|ff68" "F10|ff44" "F11|ff85"
    "F12|ff86" "Up|ff48" "shift+Up|ff48" "ctrl+Up|ff8d" "alt+Up|ff98" "Home|ff47" "Delete|ff53"
    "80|ff48" "ctrl+80|ff8d" "84|ff4c" "Num_Lock 80 Num_Lock|38" "alt+a|ff1e" "alt+1|ff78"
    "alt+7|ff7e" "alt+8|ff7f" "alt+minus|ff82" "alt+equal|ff83" "alt+BackSpace|ffe0"
    "alt+backslash|" "shift+Tab|ff0f 09" "shift|" "ctrl|" "alt|" "105|" "Caps_Lock Caps_Lock|"
    "Super_L|" "Menu|" "shift+F10|ff5d" "ctrl+1|"
)
for driver in DirectX GDI; do
    log "key table with SCREEN_DRIVER=$driver"
    probe_start "$driver-keys" SCREEN_DRIVER=$driver
    expected=""
    for entry in "${KEY_CASES[@]}"; do
        keys=${entry%%|*}
        codes=${entry#*|}
        # shellcheck disable=SC2086
        xdotool key --delay 30 $keys
        # A marker after each case: a case that must queue nothing shows up as a missing line.
        xdotool key z
        expected+="${codes:+$codes }7a "
        sleep 0.05
    done
    # A held key repeats: at least two codes from one press.
    xdotool keydown x
    sleep 1.2
    xdotool keyup x
    probe_end "$driver-keys"
    # The held x (78) counts apart; Alt+F4's close code (ff6b) ends the list.
    got_keys=$(awk '$1 == "key" && $2 != "78" && $2 != "ff6b" {printf "%s ", $2}' "$PROBE_OUT")
    repeats=$(awk '$1 == "key" && $2 == "78"' "$PROBE_OUT" | wc -l)
    if [ "$got_keys" = "$expected" ]; then
        ok "$driver: ${#KEY_CASES[@]} key cases queue exactly their codes"
    else
        fail "$driver: key table"
        diff <(tr ' ' '\n' <<<"$expected") <(tr ' ' '\n' <<<"$got_keys") | head -20 || true
    fi
    if [ "$repeats" -ge 2 ]; then ok "$driver: a held key queued $repeats codes"; else fail "$driver: held key queued $repeats codes"; fi
done

# --- key_down: DirectInput's state and the GDI scan-code table ---
# Each key is held until the probe reports it down (DirectInput is polled), then released until
# it reports it up; each must set exactly its scan code.
# The right Ctrl and Shift keys go as raw key codes (105, 62): xdotool would press the left ones.
DOWN_CASES=("a|1e" "Up|48" "80|48" "105|1d" "F12|58" "slash|35" "KP_Divide|35" "Delete|53" "space|39" "Escape|01" "Shift_L|2a" "62|36")
# Waits until the probe's output has more than COUNT lines equal to LINE.
probe_line_count() { grep -cx "$1" "$PROBE_OUT" 2>/dev/null || true; }
wait_probe_lines() {
    local line=$1 count=$2 end=$((SECONDS + WAIT))
    while [ "$(probe_line_count "$line")" -le "$count" ]; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.02
    done
}
for driver in DirectX GDI; do
    probe_start "$driver-down" SCREEN_DRIVER=$driver
    expected=""
    for entry in "${DOWN_CASES[@]}"; do
        code=${entry#*|}
        downs=$(probe_line_count "down $code") ups=$(probe_line_count "up $code")
        expected+="$code "
        xdotool keydown "${entry%%|*}"
        wait_probe_lines "down $code" "$downs" || { xdotool keyup "${entry%%|*}"; break; }
        xdotool keyup "${entry%%|*}"
        wait_probe_lines "up $code" "$ups" || break
    done
    probe_end "$driver-down"
    # Alt+F4 at the end may set 38 and 3e before the probe ends; no case holds either key.
    got=$(awk '$1 == "down" && $2 != "38" && $2 != "3e" {printf "%s ", $2}' "$PROBE_OUT")
    if [ "$got" = "$expected" ]; then ok "$driver: key_down follows ${#DOWN_CASES[@]} held keys"; else fail "$driver: key_down: expected '$expected', got '$got'"; fi
done

# --- key events: 200 taps of 5 ms, in bursts of ten the probe answers before the next ---
# Each tap key: X key code, and the probe's hex scan code and key code (tests/e2e/lib/key_taps.bash).
EVENTS_PROBE=$BUILD/tests/key_events_probe.exe
TAP_KEYS=("38|01e|61" "14|006|35" "113|14b|4bff" "104|11c|d" "65|039|20" "67|03b|3bff" "61|035|2f" "106|135|2f")
# The probe's lines after line $2 of its output $1, without the C runtime's carriage returns.
probe_lines_after() { tail -n +$(($2 + 1)) "$1" | tr -d '\r'; }
key_events_run() {
    local driver=$1 out=$WORK/$1-events.out n i xcode scan code args end base
    launch "$out" SCREEN_DRIVER="$driver" "$EVENTS_PROBE"
    local pid=$PID wid
    wid=$(find_window key_events_probe "$pid")
    [ -n "$wid" ] || { fail "$driver: no window titled key_events_probe"; report_program "$driver-events" "$out" "$pid"; return; }
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    # Typed keys reach the window once it holds the keyboard: a period until one comes.
    end=$((SECONDS + WAIT))
    until probe_lines_after "$out" 0 | grep -qx 'K 2e' || [ "$SECONDS" -ge "$end" ]; do
        xdotool key 60
        for ((i = 0; i < 20; i++)); do probe_lines_after "$out" 0 | grep -qx 'K 2e' && break; sleep 0.05; done
    done
    base=$(wc -l <"$out")
    : >"$WORK/$driver-expected"
    for ((n = 0; n < 200; n += 10)); do
        args=()
        for ((i = n; i < n + 10; i++)); do
            IFS='|' read -r xcode scan code <<<"${TAP_KEYS[i % 8]}"
            args+=(keydown "$xcode" sleep 0.005 keyup "$xcode" sleep 0.005)
            printf 'E %s 1 0 %s\nE %s 0 0 0\nK %s\n' "$scan" "$code" "$scan" "$code" >>"$WORK/$driver-expected"
        done
        xdotool "${args[@]}"
        end=$((SECONDS + WAIT))
        until [ "$(probe_lines_after "$out" "$base" | grep '^K ' | grep -vc '^K 2e$' || true)" -ge $((n + 10)) ] &&
            [ "$(probe_lines_after "$out" "$base" | grep -v '^E 034' | grep -c '^E .* 0 0 0$' || true)" -ge $((n + 10)) ] ||
            [ "$SECONDS" -ge "$end" ]; do sleep 0.02; done
    done
    xdotool key Escape
    wait_exit "$pid" "$WAIT"
    [ "$STATUS" = 0 ] || fail "$driver: the key-event probe ended with status $STATUS"
    # The events in order, and the codes in order; a late period's and the Esc's left out.
    probe_lines_after "$out" "$base" | grep -v -e '^E 034 ' -e '^K 2e$' -e '^K 1b$' -e '^E 001 ' >"$WORK/$driver-events" || true
    if diff <(grep '^E' "$WORK/$driver-expected") <(grep '^E' "$WORK/$driver-events") >/dev/null &&
        diff <(grep '^K' "$WORK/$driver-expected") <(grep '^K' "$WORK/$driver-events") >/dev/null; then
        ok "$driver: 200 taps gave 400 key events and 200 codes in order"
    else
        fail "$driver: key events of 200 taps"
        diff <(grep '^E' "$WORK/$driver-expected") <(grep '^E' "$WORK/$driver-events") | head -12 || true
        diff <(grep '^K' "$WORK/$driver-expected") <(grep '^K' "$WORK/$driver-events") | head -6 || true
    fi
}
for driver in DirectX GDI; do key_events_run "$driver"; done

# --- the captured pointer: raw input's motion without bounds, the cursor clipped to the window ---
CAPTURE_PROBE=$BUILD/tests/capture_probe.exe
# Waits until the probe's output $1 (carriage returns aside) has the line $2; false after WAIT.
wait_probe_line() {
    local end=$((SECONDS + WAIT))
    until tr -d '\r' <"$1" | grep -qx "$2"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.05
    done
}
capture_run() {
    local driver=$1 out=$WORK/$1-capture.out i at
    launch "$out" SCREEN_DRIVER="$driver" "$CAPTURE_PROBE"
    local pid=$PID wid
    wid=$(find_window capture_probe "$pid")
    [ -n "$wid" ] || { fail "$driver: no window titled capture_probe"; report_program "$driver-capture" "$out" "$pid"; return; }
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    wait_probe_line "$out" "captured 1" || { fail "$driver: the pointer was never captured"; return; }
    for ((i = 0; i < 50; i++)); do xdotool mousemove_relative -- 40 -25; done
    if wait_probe_line "$out" "M 2000 -1250"; then ok "$driver: captured motion of 2000, -1250"; else fail "$driver: captured motion: $(tr -d '\r' <"$out" | tail -n 1)"; fi
    read -r x y w h < <(geometry "$wid")
    at=$(xdotool getmouselocation | sed -E 's/x:([0-9]+) y:([0-9]+).*/\1 \2/')
    read -r px py <<<"$at"
    if [ "$px" -ge "$x" ] && [ "$px" -lt $((x + w)) ] && [ "$py" -ge "$y" ] && [ "$py" -lt $((y + h)) ]; then
        ok "$driver: the captured pointer stays in the window"
    else
        fail "$driver: the captured pointer left the window: at $at"
    fi
    xdotool key r
    wait_probe_line "$out" "captured 0" || fail "$driver: the pointer was not let go"
    xdotool mousemove 5 5
    at=$(xdotool getmouselocation | sed -E 's/x:([0-9]+) y:([0-9]+).*/\1 \2/')
    [ "$at" = "5 5" ] && ok "$driver: the released pointer moves freely" || fail "$driver: the released pointer is at $at"
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key Escape
    wait_exit "$pid" "$WAIT"
    [ "$STATUS" = 0 ] || fail "$driver: the capture probe ended with status $STATUS"
}
for driver in DirectX GDI; do capture_run "$driver"; done

# --- pads: XInput loaded at run time; Wine has no pad, so none is reported and nothing breaks ---
launch "$WORK/pads.out" "$BUILD/tests/pad_probe.exe"
pad_pid=$PID
if wait_probe_line "$WORK/pads.out" "ready 0"; then ok "pads: XInput loaded, no pad reported"; else fail "pads: $(tr -d '\r' <"$WORK/pads.out" | head -n 3)"; fi
pad_wid=$(find_window pad_probe "$pad_pid")
[ -n "$pad_wid" ] && xdotool windowfocus --sync "$pad_wid" 2>/dev/null || true
xdotool key Escape
wait_exit "$pad_pid" "$WAIT"
[ "$STATUS" = 0 ] || fail "pads: the pad probe ended with status $STATUS"

# --- the mouse, the title and the display modes ---
MOUSE_PROBE=$BUILD/tests/mouse_probe.exe
# Waits until the mouse probe's output has a line matching REGEX after the line matched last
# (MOUSE_SEEN); false after a generous time.
mouse_output() {
    local regex=$1 n i
    local end=$((SECONDS + WAIT))
    while [ "$SECONDS" -lt "$end" ]; do
        n=$(tail -n +$((MOUSE_SEEN + 1)) "$MOUSE_OUT" 2>/dev/null | grep -nE "$regex" | head -n1 | cut -d: -f1 || true)
        if [ -n "$n" ]; then
            MOUSE_SEEN=$((MOUSE_SEEN + n))
            return 0
        fi
        sleep 0.05
    done
    return 1
}
# The steps of a mouse run as "ACTION|EXPECTED LINE" pairs; STEPS counts those that came true.
mouse_steps() {
    local step
    STEPS=0
    for step in "$@"; do
        eval "${step%%|*}" && mouse_output "${step#*|}" && STEPS=$((STEPS + 1))
    done
}
# One run of the mouse probe: mouse_run NAME [opengl] [VAR=value...].
mouse_run() {
    local name=$1 arg= wid pid x y w h cx cy painted at
    shift
    [ "${1:-}" = opengl ] && { arg=opengl; shift; }
    MOUSE_OUT=$WORK/$name.mouse
    MOUSE_SEEN=0
    : >"$MOUSE_OUT"
    : >"$MOUSE_OUT.err"
    env "$@" "$WINE" "$MOUSE_PROBE" $arg >>"$MOUSE_OUT" 2>>"$MOUSE_OUT.err" &
    pid=$!
    WINE_PIDS+=("$pid")
    wid=$(find_window "probe mouse" "$pid")
    if [ -z "$wid" ] || ! mouse_output '^modes'; then
        fail "$name: no window titled 'probe mouse' listed the modes"
        wait_exit "$pid" 1
        report_program "$name" "$MOUSE_OUT"
        return
    fi
    if grep -q '^modes.* 1024x768' "$MOUSE_OUT"; then ok "$name: the display's mode is listed"; else fail "$name: modes: $(head -n1 "$MOUSE_OUT")"; fi
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    read -r x y w h < <(geometry "$wid")
    client_origin "$w" "$h"
    cx=$((x + CLIENT_X)) cy=$((y + CLIENT_Y))
    mouse_steps "xdotool mousemove $((cx + 100)) $((cy + 50))|^100 50 0 0 0$" \
        "xdotool mousedown 1|^100 50 0 1 0$" "xdotool mousemove $((cx + 101)) $((cy + 50))|^101 50 0 1 0$" \
        "xdotool mouseup 1|^101 50 0 0 0$" "xdotool click 4 click 4|^101 50 2 0 0$" "xdotool click 5|^101 50 1 0 0$" \
        "xdotool mousedown 3|^101 50 1 2 0$" "xdotool mouseup 3|^101 50 1 0 0$" \
        "xdotool mousemove $((cx + 700)) $((cy + 10))|^639 10 1 0 1$"
    if [ "$STEPS" = 9 ]; then ok "$name: pointer, buttons and wheel reach the program in page pixels"; else fail "$name: pointer states after $STEPS of 9 steps: $(tail -n 3 "$MOUSE_OUT" | tr '\n' '|')"; fi
    if [ -z "$arg" ]; then
        wait_painted "$wid" "$WORK/$name-paint.png" "100,50 101,50 "
        if [ "$painted" = "100,50 101,50 " ]; then ok "$name: the held button painted the pixels under it"; else fail "$name: painted '$painted'"; fi
    fi
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key t
    if mouse_output '^titled$' && [ -n "$(find_window "probe renamed")" ]; then ok "$name: the window retitled"; else fail "$name: no window titled 'probe renamed'"; fi
    xdotool key m
    at=none
    mouse_output '^300 200 1 0 0$' && at=$(xdotool getmouselocation --shell | awk -F= '/^X=/ {x=$2} /^Y=/ {y=$2} END {print x, y}')
    if [ "$at" = "$((cx + 300)) $((cy + 200))" ]; then
        ok "$name: the program moved the pointer onto its pixel"
    else
        fail "$name: pointer at $at, expected $((cx + 300)) $((cy + 200)): $(tail -n 2 "$MOUSE_OUT" | tr '\n' '|')"
    fi
    xdotool key q
    wait_exit "$pid" "$WAIT"
    [ "$STATUS" = 0 ] || fail "$name: mouse probe ended with status $STATUS"
}
# Screenshots WID into SHOT until its client area (CLIENT_X, CLIENT_Y) shows exactly the painted
# pixels EXPECTED ("x,y x,y "), or WAIT seconds pass; sets painted to what it saw last.
wait_painted() {
    local wid=$1 shot=$2 expected=$3 end=$((SECONDS + WAIT))
    while [ "$SECONDS" -lt "$end" ]; do
        screenshot "$wid" "$shot"
        painted=$("$CONVERT" "$shot" -crop "640x480+$CLIENT_X+$CLIENT_Y" +repage -depth 8 txt:- |
            awk 'NR > 1 && $2 != "(0,0,0)" { split($1, p, "[,:]"); print p[1] "," p[2] }' | sort | tr '\n' ' ')
        [ "$painted" = "$expected" ] && return 0
        sleep 0.1
    done
}
# mouse_paint.exe: a click paints the pixel under the pointer, a key ends it with 0.
paint_run() {
    local name=$1 wid pid x y w h painted
    shift
    launch_window "$name" mouse_paint "$@" "$BUILD/mouse_paint.exe" || return 0
    wid=$WID pid=$PID
    read -r x y w h < <(geometry "$wid")
    client_origin "$w" "$h"
    xdotool mousemove $((x + CLIENT_X + 17)) $((y + CLIENT_Y + 33)) click 1
    wait_painted "$wid" "$WORK/$name.png" "17,33 "
    if [ "$painted" = "17,33 " ]; then ok "$name: a click painted the pixel under the pointer"; else fail "$name: painted '$painted'"; fi
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key a
    wait_exit "$pid" "$WAIT"
    if [ "$STATUS" = 0 ]; then ok "$name: ended by a key with status 0"; else fail "$name: status $STATUS"; fi
}
for driver in DirectX GDI; do
    log "the mouse, title and modes with SCREEN_DRIVER=$driver"
    mouse_run "$driver-mouse" SCREEN_DRIVER=$driver
    paint_run "$driver-paint" SCREEN_DRIVER=$driver
done
log "the mouse, title and modes through OpenGL"
mouse_run "OpenGL-mouse" opengl LP_NUM_THREADS=0

# --- a BGI program (libpscreen-bgi) ---
# bgi_run NAME [VAR=value...]: the bar chart of examples/bgi shows its axis and its solid and lined
# bars in their exact colours, and a key ends it with status 0.
bgi_run() {
    local name=$1 wid pid x y w h end point colour missing
    shift
    launch_window "$name" barchart "$@" "$BUILD/bgi/barchart.exe" || return 0
    wid=$WID pid=$PID
    read -r x y w h < <(geometry "$wid")
    client_origin "$w" "$h"
    end=$((SECONDS + WAIT))
    while :; do
        missing=
        if screenshot "$wid" "$WORK/$name.png"; then
            # The frame, drawn last, with the rest.
            for point in 0,240,AAAAAA 60,200,FFFFFF 84,390,5555FF 128,336,55FF55 128,338,000000; do
                IFS=, read -r px py colour <<<"$point"
                [ "$(colours "$WORK/$name.png" "1x1+$((CLIENT_X + px))+$((CLIENT_Y + py))")" = "$colour" ] ||
                    missing="$missing $px,$py"
            done
        else
            missing=screenshot
        fi
        [ -z "$missing" ] || [ "$SECONDS" -ge "$end" ] && break
        sleep 0.2
    done
    if [ -z "$missing" ]; then ok "$name: the bar chart's axis and bars"; else fail "$name: wrong pixels:$missing"; fi
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key a
    wait_exit "$pid" "$WAIT"
    if [ "$STATUS" = 0 ]; then ok "$name: ended by a key with status 0"; else fail "$name: status $STATUS"; fi
}
for driver in DirectX GDI; do
    log "a BGI program with SCREEN_DRIVER=$driver"
    bgi_run "$driver-bgi" SCREEN_DRIVER=$driver
done

# --- a drag that leaves the window ---
# drag_run NAME [VAR=value...]: the left button pressed over the picture, the pointer dragged off
# the window and the button released there; coming back, the button reads released and nothing
# more is painted.
drag_run() {
    local name=$1 wid pid x y w h cx cy ox oy painted
    shift
    MOUSE_OUT=$WORK/$name.mouse
    MOUSE_SEEN=0
    : >"$MOUSE_OUT"
    : >"$MOUSE_OUT.err"
    env "$@" "$WINE" "$MOUSE_PROBE" >>"$MOUSE_OUT" 2>>"$MOUSE_OUT.err" &
    pid=$!
    WINE_PIDS+=("$pid")
    wid=$(find_window "probe mouse" "$pid")
    if [ -z "$wid" ] || ! mouse_output '^modes'; then
        fail "$name: no window titled 'probe mouse' listed the modes"
        wait_exit "$pid" 1
        report_program "$name" "$MOUSE_OUT"
        return
    fi
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    read -r x y w h < <(geometry "$wid")
    client_origin "$w" "$h"
    cx=$((x + CLIENT_X)) cy=$((y + CLIENT_Y))
    # Off the window on the screen: right of it where there is room, else above it.
    if [ $((x + w + 20)) -lt "$(xdotool getdisplaygeometry | cut -d' ' -f1)" ]; then
        ox=$((x + w + 10)) oy=$((cy + 50))
    else
        ox=$((cx + 639)) oy=$((y - 10))
    fi
    mouse_steps "xdotool mousemove $((cx + 100)) $((cy + 50))|^100 50 0 0 0$" "xdotool mousedown 1|^100 50 0 1 0$" \
        "xdotool mousemove $ox $oy|^639 [0-9]+ 0 1 1$" "xdotool mouseup 1|^639 [0-9]+ 0 0 1$" \
        "xdotool mousemove $((cx + 300)) $((cy + 150))|^300 150 0 0 0$"
    if [ "$STEPS" = 5 ]; then ok "$name: the release off the window reached the program"; else fail "$name: pointer states after $STEPS of 5 steps: $(tail -n 3 "$MOUSE_OUT" | tr '\n' '|')"; fi
    wait_painted "$wid" "$WORK/$name.png" "100,50 "
    if [ "$painted" = "100,50 " ]; then ok "$name: nothing painted after the drag left"; else fail "$name: painted '$painted'"; fi
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key q
    wait_exit "$pid" "$WAIT"
    [ "$STATUS" = 0 ] || { fail "$name: mouse probe ended with status $STATUS"; report_program "$name" "$MOUSE_OUT"; }
}
for driver in DirectX GDI; do
    log "a drag off the window with SCREEN_DRIVER=$driver"
    drag_run "$driver-drag" SCREEN_DRIVER=$driver
done

# --- text: charset.exe's glyphs and a typed line, through both back ends ---
CHARSET=$BUILD/charset.exe
TEXT_PROBE=$BUILD/tests/text_probe.exe
# The client area of window WID as a 640 x 480 PNG at OUT.
client_shot() {
    local wid=$1 out=$2 w h
    read -r _ _ w h < <(geometry "$wid")
    client_origin "$w" "$h"
    screenshot "$wid" "$out.full.png" && "$CONVERT" "$out.full.png" -crop "640x480+$CLIENT_X+$CLIENT_Y" +repage "$out"
}
# True once the client area of WID shows CELLS (lines "ROW COL CODE") in the 8x16 font in FG on
# BG, trying for a few seconds: the picture follows the drawing at the next ticks.
shows_cells() {
    local wid=$1 out=$2 fg=$3 bg=$4 cells=$5 end=$((SECONDS + WAIT))
    while [ "$SECONDS" -lt "$end" ]; do
        client_shot "$wid" "$out" && "$PY" tests/e2e/lib/text_cells.py "$out" 16 "$fg" "$bg" <<<"$cells" >/dev/null && return 0
        sleep 0.2
    done
    "$PY" tests/e2e/lib/text_cells.py "$out" 16 "$fg" "$bg" <<<"$cells" | head -3
    return 1
}
CHARSET_CELLS=""
for ((r = 1; r <= 16; r++)); do
    for ((c = 1; c <= 16; c++)); do CHARSET_CELLS+="$r $c $(((r - 1) * 16 + c - 1))"$'\n'; done
done
LINE_CELLS=""
prompt="Name? Ada 7"
for ((i = 0; i < ${#prompt}; i++)); do LINE_CELLS+="1 $((i + 1)) $(printf '%d' "'${prompt:i:1}")"$'\n'; done
for driver in DirectX GDI; do
    log "text with SCREEN_DRIVER=$driver"
    launch "$WORK/$driver-charset.out" SCREEN_DRIVER=$driver "$CHARSET"
    pid=$PID
    wid=$(find_window charset "$pid")
    if [ -n "$wid" ] && shows_cells "$wid" "$WORK/$driver-charset.png" ffffff 0000aa "$CHARSET_CELLS"; then
        ok "$driver: charset shows the 256 glyphs of the font, white on blue"
    else
        fail "$driver: charset's picture"
    fi
    [ -n "$wid" ] && xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key space
    wait_exit "$pid" "$WAIT"
    if [ "$STATUS" = 0 ]; then ok "$driver: charset ended by a key with status 0"; else fail "$driver: charset gave status $STATUS"; fi

    launch "$WORK/$driver-line.out" SCREEN_DRIVER=$driver "$TEXT_PROBE"
    pid=$PID
    wid=$(find_window text_probe "$pid")
    end=$((SECONDS + WAIT))
    while [ "$SECONDS" -lt "$end" ]; do
        grep -q '^ready' "$WORK/$driver-line.out" 2>/dev/null && break
        sleep 0.05
    done
    if [ -n "$wid" ]; then
        xdotool windowfocus --sync "$wid" 2>/dev/null || true
        xdotool type --delay 50 "Adx"
        xdotool key BackSpace
        xdotool type --delay 50 "a 7"
        xdotool key Return
        end=$((SECONDS + WAIT))
        while [ "$SECONDS" -lt "$end" ]; do
            grep -q '^line:' "$WORK/$driver-line.out" && break
            sleep 0.05
        done
        if grep -qx 'line:Ada 7' "$WORK/$driver-line.out"; then ok "$driver: the typed line is read"; else fail "$driver: typed line: $(tr '\n' '|' <"$WORK/$driver-line.out")"; fi
        if shows_cells "$wid" "$WORK/$driver-line.png" ffffff 000000 "$LINE_CELLS"; then
            ok "$driver: the line shows in the font's glyphs"
        else
            fail "$driver: the line on the screen"
        fi
        xdotool key q
    else
        fail "$driver: no window titled text_probe"
    fi
    wait_exit "$pid" "$WAIT"
    [ "$STATUS" = 0 ] || fail "$driver: the line probe ended with status $STATUS"
done

# --- OpenGL: gl_cube.exe through Wine's opengl32, which runs on Mesa here ---
GL_CUBE=$BUILD/gl_cube.exe
# A picture check that waits: Wine shows a new OpenGL window a moment after its first frames.
gl_picture() {
    local wid=$1 shot=$2 geometry=$3 found c ok end=$((SECONDS + WAIT))
    while [ "$SECONDS" -lt "$end" ]; do
        screenshot "$wid" "$shot" || { sleep 0.2; continue; }
        found=$(colours "$shot" "$geometry")
        ok=1
        for c in $found; do [[ " $BLACK ${CUBE_COLOURS[*]} " == *" $c "* ]] || ok=0; done
        for c in $BLACK "${CUBE_COLOURS[@]}"; do grep -qx "$c" <<<"$found" || ok=0; done
        [ "$ok" = 1 ] && return 0
        sleep 0.2
    done
    return 1
}
gl_run() {
    local name=$1 ending=$2 wid pid
    launch_window "$name" gl_cube LP_NUM_THREADS=0 "$GL_CUBE" || return 0
    wid=$WID pid=$PID
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    case $ending in
        key)
            check_window "$name" "$wid"
            xdotool key a
            ;;
        close) "$PY" "$XCLIENT" close "$wid" ;;
        switch)
            xdotool key alt+Return
            # No 640 x 480 display mode here: the picture fills the whole desktop instead.
            if gl_picture root "$WORK/$name-full.png" 1024x768+0+0; then
                ok "$name: Alt+Enter shows the cube over the whole screen"
            else
                fail "$name: no cube picture in full screen: $(colours "$WORK/$name-full.png" 1024x768+0+0 | tr '\n' ' ')"
            fi
            xdotool key alt+Return
            wid=$(find_new_window gl_cube "$wid")
            if [ -n "$wid" ]; then ok "$name: Alt+Enter again gives the framed window back"; else fail "$name: no framed window after the second Alt+Enter"; fi
            xdotool windowfocus --sync "$wid" 2>/dev/null || true
            xdotool key a
            ;;
    esac
    wait_exit "$pid" "$WAIT"
    if [ "$STATUS" = 0 ]; then ok "$name: ended by $ending with status 0"; else fail "$name: $ending gave status $STATUS"; fi
}
log "gl_cube.exe through OpenGL"
gl_run gl-key key
gl_run gl-close close
gl_run gl-switch switch
# Without opengl32.dll the open fails with its reason, and ordinary screens are unaffected.
launch "$WORK/no-opengl32.probe" PROBE_FLAGS=2 "WINEDLLOVERRIDES=$BASE_OVERRIDES;opengl32=" "$PROBE"
wait_exit "$PID" "$WAIT"
if [ "$STATUS" = 1 ] && grep -q '^open failed 1 .*OpenGL: .*opengl32' "$WORK/no-opengl32.probe"; then
    ok "no opengl32.dll: the OpenGL open fails with 1 and says why"
else
    fail "no opengl32.dll: status $STATUS, $(head -c 300 "$WORK/no-opengl32.probe")"
fi

# --- the retrace wait paces at the display's rate; frames paced by the display are all shown ---
# frame_probe.exe draws whole-page frames paced by screen_wait_retrace, through each back end, and
# the same loop unpaced. DirectDraw's vertical-blank wait answers at once under Wine: it is found
# out and replaced by the steady wait. The rates are reported; the check is that pacing exists, a
# band around the display's 60 Hz wide enough for a loaded machine, never a time bound. A program
# that waits for each frame to be shown (120 frames) has every one shown and none dropped; unpaced,
# the update thread (DirectX, GDI) shows at most about the display's 60 frames a second, the newest;
# in a minimised window (DirectX, GDI) the retrace wait still paces.
FRAME_PROBE=$BUILD/tests/frame_probe.exe
# One run: frames_run NAME DRIVER MODE FRAMES [OPTIONS]; sets FPS, COMPLETED, SHOWN, DROPPED and
# TOOK (seconds; FPS empty when the run failed).
frames_run() {
    local name=$1 driver=$2 mode=$3 frames=$4 extra=${*:5} out=$WORK/$1.frames pid
    : >"$out"
    : >"$out.err"
    # shellcheck disable=SC2086
    env SCREEN_DRIVER="$driver" LP_NUM_THREADS=0 "$WINE" "$FRAME_PROBE" "$mode" "$frames" now $extra >>"$out" 2>>"$out.err" &
    pid=$!
    WINE_PIDS+=("$pid")
    wait_exit "$pid" "$WAIT"
    read -r COMPLETED SHOWN DROPPED TOOK FPS < <(tr -d '\r' <"$out" | awk '$1 == "completed" {print $2, $4, $6, $8, $10}') || true
    if [ "$STATUS" != 0 ] || [ -z "$FPS" ]; then
        fail "$name: the frame probe ended with status $STATUS"
        report_program "$name" "$out"
        FPS=
    fi
}
log "the retrace wait paces at the display's rate; frames paced by the display are all shown"
for driver in DirectX GDI OpenGL; do
    extra=
    [ "$driver" = OpenGL ] && extra=opengl
    frames_run "$driver-shown" "$driver" shown 120 $extra
    if [ -n "$FPS" ]; then
        log "  $driver: waiting for each frame: completed $COMPLETED shown $SHOWN dropped $DROPPED in $TOOK s"
        if [ "$COMPLETED" = 120 ] && [ "$SHOWN" = 120 ] && [ "$DROPPED" = 0 ]; then
            ok "$driver: every frame of a program paced by the display is shown"
        else
            fail "$driver: a program paced by the display: completed $COMPLETED shown $SHOWN dropped $DROPPED"
        fi
    fi
    frames_run "$driver-unpaced" "$driver" unpaced 180 $extra
    unpaced=$FPS
    if [ -n "$FPS" ] && [ "$driver" != OpenGL ]; then
        shown_rate=$(awk -v s="$SHOWN" -v t="$TOOK" 'BEGIN { printf "%.1f", (t > 0 ? s / t : 0) }')
        log "  $driver: unpaced: completed $COMPLETED shown $SHOWN dropped $DROPPED, $shown_rate shown/s"
        # A rate of frames shown, bounded above: load only lowers it.
        if [ $((SHOWN + DROPPED)) = "$COMPLETED" ] && awk -v r="$shown_rate" 'BEGIN { exit !(r > 0 && r <= 75) }'; then
            ok "$driver: unpaced, the display's pace: every frame counted, at most one a refresh shown"
        else
            fail "$driver: unpaced: completed $COMPLETED shown $SHOWN dropped $DROPPED, $shown_rate shown/s (display 60 Hz)"
        fi
    fi
    frames_run "$driver-retrace" "$driver" retrace 180 $extra
    [ -n "$unpaced" ] && [ -n "$FPS" ] || continue
    log "  $driver: $FPS frames/s paced by the retrace wait ($(awk -v f="$FPS" 'BEGIN { printf "%+.1f", (f / 60 - 1) * 100 }') % from 60 Hz), $unpaced unpaced; shown $SHOWN of $COMPLETED"
    if awk -v f="$FPS" -v u="$unpaced" 'BEGIN { exit !(f >= 15 && f <= 75 && f < u / 2) }'; then
        ok "$driver: screen_wait_retrace paces the program near the display's rate"
    else
        fail "$driver: paced by the retrace wait at $FPS frames/s (unpaced $unpaced), expected near 60"
    fi
    [ "$driver" = OpenGL ] && continue
    # A minimised window shows nothing; the retrace wait still keeps the display's rate.
    frames_run "$driver-minimised" "$driver" retrace 120 minimised
    [ -n "$FPS" ] || continue
    log "  $driver: minimised: $FPS frames/s paced by the retrace wait; shown $SHOWN dropped $DROPPED of $COMPLETED"
    if [ $((SHOWN + DROPPED)) = "$COMPLETED" ] && awk -v f="$FPS" 'BEGIN { exit !(f >= 15 && f <= 75) }'; then
        ok "$driver: minimised, screen_wait_retrace still paces the program"
    else
        fail "$driver: minimised: $FPS frames/s, shown $SHOWN dropped $DROPPED of $COMPLETED"
    fi
done

# --- timing with Wine's default managed windows ---
# Without a window manager Wine waits up to two seconds for a managed window's withdrawal when one
# is hidden; the program must not wait for it.
log "ending times with Wine's default (managed) windows"
"$WINE" reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1
WINDOW_CHECKS=0
for driver in DirectX GDI; do
    for ending in key close alt-f4; do
        cube_run "managed-$driver" "$ending" SCREEN_DRIVER=$driver
    done
done

log "request -> window gone, measured (reported only):"
for t in "${TIMINGS[@]}"; do log "  $t"; done

# --- scaling on a full-HD screen ---
# The client area at factor 2, centred with its frame; every 2 x 2 block of the picture one
# colour, the cube in the middle.
log "1920x1080: the picture at factor 2"
"$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
"$WINESERVER" -k 2>/dev/null || true
timeout 30 "$WINESERVER" -w 2>/dev/null || true
stop_pid "$XVFB_PID"
start_xvfb 1920x1080
for driver in DirectX GDI; do
    probe_start "$driver-hd" SCREEN_DRIVER=$driver
    read -r _ cw ch < <(grep '^client' "$PROBE_OUT" || echo "client - -")
    if [ "$cw $ch" = "1280 960" ]; then ok "$driver: client area 1280x960 on 1920x1080"; else fail "$driver: client area ${cw}x$ch on 1920x1080"; fi
    probe_end "$driver-hd"

    launch "$WORK/$driver-hd.out" SCREEN_DRIVER=$driver "$CUBE"
    pid=$PID
    wid=$(find_window cube "$pid")
    if [ -n "$wid" ]; then
        read -r x y w h < <(geometry "$wid")
        cx=$(((w - 1280) / 2))
        cy=$((h - 960 - cx))
        if [ "$x" -eq $(((1920 - w) / 2)) ] && [ "$y" -eq $(((1080 - h) / 2)) ]; then
            ok "$driver: window ${w}x$h centred on 1920x1080"
        else
            fail "$driver: window ${w}x$h at $x,$y not centred"
        fi
        # The first frames reach the window a moment after it maps: try until the picture holds.
        hd_picture() {
            screenshot "$wid" "$WORK/$driver-hd.png" &&
                "$CONVERT" "$WORK/$driver-hd.png" -crop "1280x960+$cx+$cy" +repage -depth 8 rgb:- |
                "$PY" tests/e2e/lib/blocks.py 1280 960 0 0 1280 960 2 640 480 320.5 239.5 156.2 >"$WORK/$driver-hd.blocks" 2>&1
        }
        end=$((SECONDS + WAIT))
        until hd_picture || [ "$SECONDS" -ge "$end" ]; do sleep 0.2; done
        if hd_picture; then
            ok "$driver: the picture at factor 2 in exact 2x2 blocks"
        else
            fail "$driver: the picture at factor 2"
        fi
        xdotool windowfocus --sync "$wid" 2>/dev/null || true
        xdotool key a
    else
        fail "$driver: no window on 1920x1080"
    fi
    wait_exit "$pid" "$WAIT"
    [ "$STATUS" = 0 ] || fail "$driver: cube.exe on 1920x1080 gave status $STATUS"
done
# --- sound: WASAPI and waveOut through Wine's PulseAudio driver to a server of the test's own ---
log "sound through Wine's PulseAudio driver"
if bash tests/wine/sound.sh "$BUILD" >"$WORK/sound.log" 2>&1; then
    ok "sound: a tone, a WAV file and a tone after a pause through WASAPI and through waveOut"
else
    fail "sound: $(tail -n 8 "$WORK/sound.log")"
fi
log "finished in $(($(date +%s) - started_at)) s with $failures failure(s)"
[ "$failures" -eq 0 ]
