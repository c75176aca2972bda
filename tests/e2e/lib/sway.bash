# A private headless sway for the Wayland end-to-end scripts, on top of common.bash. sway refuses
# to run as root, so it runs as an unprivileged user made for the tests, in a runtime directory of
# its own; the program under test (as root) reaches it through the socket's absolute path.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

SWAY_USER=cube-wayland-test
SWAY_PID=
SWAY_DIR=
SWAY_IPC=

# Starts sway with a 1024 x 768 output and exports WAYLAND_DISPLAY (absolute socket path) and
# SWAY_IPC. Extra config lines may be given as arguments. No X display is left for the program.
start_sway() {
    ensure_test_user "$SWAY_USER"
    SWAY_DIR=$E2E_TMP/runtime
    mkdir -m 700 "$SWAY_DIR"
    chown "$SWAY_USER" "$SWAY_DIR"
    chmod 755 "$E2E_TMP"
    local config=$E2E_TMP/sway.config
    {
        echo 'output HEADLESS-1 resolution 1024x768 position 0 0'
        echo 'swaybg_command -'  # no background client: nothing outlives a killed sway
        echo 'default_border none'
        echo 'seat * hide_cursor 100'
        local line
        for line in "$@"; do echo "$line"; done
    } >"$config"
    chmod 644 "$config"
    # setpriv changes user in place (runuser would stay as a parent), so SWAY_PID is sway itself.
    setpriv --reuid="$SWAY_USER" --regid="$SWAY_USER" --init-groups -- env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$SWAY_DIR" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$config" >"$E2E_TMP/sway.log" 2>&1 &
    SWAY_PID=$!
    started "$SWAY_PID"
    local socket=
    sway_ready() {
        kill -0 "$SWAY_PID" 2>/dev/null || fail "sway did not start: $(tail -c 600 "$E2E_TMP/sway.log")"
        socket=$(cd "$SWAY_DIR" && ls -1 wayland-[0-9]* 2>/dev/null | grep -v '\.lock$' | head -n1 || true)
        SWAY_IPC=$(ls -1 "$SWAY_DIR"/sway-ipc.*.sock 2>/dev/null | head -n1 || true)
        [ -n "$socket" ] && [ -n "$SWAY_IPC" ] && sway_msg -t get_version >/dev/null 2>&1
    }
    wait_until "sway offered no socket" sway_ready
    export WAYLAND_DISPLAY=$SWAY_DIR/$socket
    unset DISPLAY
}

# A headless sway has no keyboard until a virtual one appears, and wtype's own keyboard leaves as
# soon as it has typed: a window would only see it come and go. A wtype that waits keeps a
# keyboard on the seat for the whole script, so windows hold a keyboard when the keys arrive.
hold_keyboard() {
    wtype -s 3600000 >/dev/null 2>&1 &
    started $!
    keyboard_on_seat() { sway_msg -t get_inputs 2>/dev/null | grep '"type": "keyboard"' >/dev/null; }
    wait_until "no virtual keyboard appeared" keyboard_on_seat
}

# A headless sway has no pointer either: tests/virtual_pointer ($1) keeps one on the seat, which
# sway's cursor commands (sway_cursor) then move and click.
hold_pointer() {
    : >"$E2E_TMP/pointer.out"
    "$1" >>"$E2E_TMP/pointer.out" 2>&1 &
    started $!
    pointer_ready() { grep -q ready "$E2E_TMP/pointer.out"; }
    wait_until "no virtual pointer" pointer_ready
}

sway_msg() { swaymsg -s "$SWAY_IPC" "$@"; }

# sway's own pointer commands on the seat: "set X Y", "press button1", "release button1".
sway_cursor() { sway_msg seat seat0 cursor "$@" >/dev/null; }

# Stops sway by its process id (the program's "compositor gone" case).
kill_sway() { stop_pid "$SWAY_PID"; }

# The first view whose app id is $1, as "X Y W H" of its content, or nothing.
sway_view_geometry() {
    sway_msg -t get_tree | "$PY" -c '
import json, sys
def walk(n):
    if n.get("app_id") == sys.argv[1]:
        r = n["rect"]
        print(r["x"], r["y"], r["width"], r["height"], n.get("name") or "")
        sys.exit(0)
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))' "$1"
}

# Waits until a view with app id $1 exists; prints "X Y W H TITLE".
wait_view() {
    local got= deadline=$((SECONDS + E2E_WAIT))
    while :; do
        got=$(sway_view_geometry "$1" 2>/dev/null || true)
        [ -n "$got" ] && { echo "$got"; return 0; }
        program_alive || fail "the program ended before its window appeared"
        [ "$SECONDS" -lt "$deadline" ] || fail "no window with app id '$1' appeared"
        sleep 0.05
    done
}

# Waits until the view with app id $1 has the keyboard focus, so typed keys reach it.
wait_focus() {
    view_focused() {
        sway_msg -t get_tree | "$PY" -c '
import json, sys
def walk(n):
    if n.get("app_id") == sys.argv[1] and n.get("focused"):
        sys.exit(0)
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))
sys.exit(1)' "$1"
    }
    wait_until "the window with app id '$1' never got the focus" view_focused "$1"
}

# Screenshots region $2 ("X,Y WxH", or "" for the whole output) into $1 until the cube shows as
# cube_picture_ok $3 $4 $5 says.
wait_sway_cube_picture() {
    local why= deadline=$((SECONDS + E2E_WAIT))
    while :; do
        if if [ -n "$2" ]; then grim -g "$2" "$1"; else grim "$1"; fi 2>/dev/null; then
            why=$(cube_picture_ok "$1" "$3" "$4" "$5") && return 0
        fi
        program_alive || fail "the program ended before its picture showed"
        [ "$SECONDS" -lt "$deadline" ] || fail "picture check failed for $1: $why"
        sleep 0.1
    done
}

# Screenshot of the whole output (or region $2, "X,Y WxH") as a PNG at $1.
sway_screenshot() {
    if [ $# -ge 2 ]; then grim -g "$2" "$1"; else grim "$1"; fi
}
