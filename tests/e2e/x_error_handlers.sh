# A program's own X error handlers stay its own on the "X11" and "OpenGL" back ends: the probe
# x_error_probe checks them through an X connection of its own.
# Usage: x_error_handlers.sh CUBE   (the probe is built in tests/ next to cube)
source "$(dirname "$0")/lib/common.bash"
PROBE=$(dirname "$1")/tests/x_error_probe
[ -x "$PROBE" ] || fail "x_error_probe not found at $PROBE"
start_xvfb

for kind in x11 opengl; do
    note "the program's handlers with a screen through $kind"
    if [ "$kind" = x11 ]; then SCREEN_DRIVER=x11 start_program "$PROBE"; else LP_NUM_THREADS=0 start_program "$PROBE" opengl; fi
    wait_exit "$E2E_WAIT"
    cat "$E2E_TMP/program.out"
    grep -q '^FAIL' "$E2E_TMP/program.out" && fail "$kind: $(grep '^FAIL' "$E2E_TMP/program.out" | head -n1)"
    [ "$(grep -c '^ok' "$E2E_TMP/program.out")" = 7 ] || fail "$kind: the probe ended early with status $EXIT_STATUS"
    [ "$EXIT_STATUS" = 0 ] || fail "$kind: the probe ended with status $EXIT_STATUS"
done
echo "PASS"
