# The model test on the desktop: seeded random sequences of public operations (tests/model/), after
# each of which the window must show exactly the visible page converted through the palette, black
# bars around it. On X11 with the Present extension, with MIT-SHM puts and without MIT-SHM, and on
# Wayland, each at scales 1 and 2, and with frames presented as pixmaps at scale 2. A failure prints its seed and sequence and the shortest sequence
# that still fails, with the command that runs it again.
# Usage: model.sh CUBE [--long]   (the probe model_probe is built in tests/ next to cube)
#   SCREEN_DRIVER=SDL runs the SDL back end instead (below).
#   MODEL_COUNT sequences per configuration (25 on X11 and 15 on Wayland; 600 and 300 with --long),
#   MODEL_LENGTH operations each (30), MODEL_SEED the first seed (fixed in the test command; with
#   --long drawn from the clock, and printed).
source "$(dirname "$0")/lib/sway.bash"
PROBE=${MODEL_PROBE:-$(dirname "$1")/tests/model_probe}
DRIVER=$(cd "$(dirname "$0")/../model" && pwd)/model_driver.py
[ -x "$PROBE" ] || fail "probe not found at $PROBE"
LONG=${2:-}
X11_COUNT=${MODEL_COUNT:-$([ "$LONG" = --long ] && echo 600 || echo 25)}
WAYLAND_COUNT=${MODEL_COUNT:-$([ "$LONG" = --long ] && echo 300 || echo 15)}
LENGTH=${MODEL_LENGTH:-30}
SEED=${MODEL_SEED:-$([ "$LONG" = --long ] && date +%s || echo 35000)}
note "seed $SEED; $X11_COUNT sequences on X11 and $WAYLAND_COUNT on Wayland per configuration, of $LENGTH operations"

failed=0
# Runs the driver for back end $1 (x11 or wayland) under the name $2, $3 sequences, with the
# environment "$@"; each configuration has seeds of its own.
model() {
    local kind=$1 name=$2 count=$3
    shift 3
    SEED=$((SEED + 1000000))
    env "$@" "$PY" "$DRIVER" "$kind" "$PROBE" "$SEED" "$count" "$LENGTH" "$name" || failed=1
}

# SCREEN_DRIVER=SDL: the SDL back end instead, through SDL's x11 driver on Xvfb and its wayland
# driver on sway, each at scales 1 and 2.
if [ "${SCREEN_DRIVER:-}" = SDL ]; then
    start_xvfb
    for scale in 1 2; do model x11 "SDL-x11-scale-$scale" "$X11_COUNT" SDL_VIDEODRIVER=x11 SCREEN_SCALE=$scale; done
    stop_pid "$XVFB_PID"
    start_sway 'for_window [app_id=".*"] floating enable'
    for scale in 1 2; do
        model wayland "SDL-wayland-scale-$scale" "$WAYLAND_COUNT" SDL_VIDEODRIVER=wayland SCREEN_SCALE=$scale SWAY_IPC="$SWAY_IPC"
    done
    [ "$failed" = 0 ] || fail "the window differed from the model (above)"
    echo "PASS"
    exit 0
fi

start_xvfb
for scale in 1 2; do
    model x11 "X11-Present-scale-$scale" "$X11_COUNT" SCREEN_DRIVER=X11 SCREEN_SCALE=$scale
    model x11 "X11-MIT-SHM-scale-$scale" "$X11_COUNT" SCREEN_DRIVER=X11 SCREEN_SCALE=$scale SCREEN_X11_PRESENT=0
done
model x11 "X11-Present-pixmaps-scale-2" "$X11_COUNT" SCREEN_DRIVER=X11 SCREEN_SCALE=2 SCREEN_X11_PRESENT=pixmap
stop_pid "$XVFB_PID"
start_xvfb -extension MIT-SHM
for scale in 1 2; do model x11 "X11-without-MIT-SHM-scale-$scale" "$X11_COUNT" SCREEN_DRIVER=X11 SCREEN_SCALE=$scale SCREEN_X11_PRESENT=0; done
start_sway 'for_window [app_id=".*"] floating enable'
for scale in 1 2; do model wayland "Wayland-scale-$scale" "$WAYLAND_COUNT" SCREEN_DRIVER=Wayland SCREEN_SCALE=$scale SWAY_IPC="$SWAY_IPC"; done
[ "$failed" = 0 ] || fail "the window differed from the model (above)"
echo "PASS"
