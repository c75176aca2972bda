#!/usr/bin/env bash
# scripts/wait-package-lock.sh on lock files of the test's own, held by flock as another program
# holds apt's: free at once; held, it waits, says by whom, and goes on once the holder ends; held
# past its deadline, it gives up with status 1 and the holder's name.
# Usage: package_lock.sh SOURCE_DIR
set -euo pipefail
WAIT_SCRIPT=$1/scripts/wait-package-lock.sh
WORK=$(mktemp -d)
HOLDER=
WAITER=
# flock runs its command as a child: both are stopped, by their ids.
stop_holder() {
    [ -n "$HOLDER" ] || return 0
    local child
    child=$(cat /proc/"$HOLDER"/task/*/children 2>/dev/null || true)
    # shellcheck disable=SC2086
    kill "$HOLDER" $child 2>/dev/null || true
    wait "$HOLDER" 2>/dev/null || true
    HOLDER=
}
cleanup() {
    [ -z "$WAITER" ] || kill "$WAITER" 2>/dev/null || true
    stop_holder
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ ! -f "$WORK/out" ] || sed 's/^/  | /' "$WORK/out" >&2
    exit 1
}
export PSCREEN_PACKAGE_LOCKS="$WORK/lists-lock $WORK/lock-frontend"
touch "$WORK/lists-lock" "$WORK/lock-frontend"
# Waits up to a minute for a condition.
wait_for() {
    local what=$1 end=$((SECONDS + 60))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || fail "$what"
        sleep 0.05
    done
}
holding() { grep -q ":$(stat -c %i "$WORK/lock-frontend") " /proc/locks; }

# Free: nothing said, status 0.
bash "$WAIT_SCRIPT" >"$WORK/out" 2>&1 || fail "free locks: status $?"
[ ! -s "$WORK/out" ] || fail "free locks: it said something"

# Held, then let go.
flock -o "$WORK/lock-frontend" sleep 600 &
HOLDER=$!
wait_for "the holder never took the lock" holding
bash "$WAIT_SCRIPT" >"$WORK/out" 2>&1 &
WAITER=$!
said_who() { grep -q "Waiting for the package system: $WORK/lock-frontend is held by process $HOLDER (flock)" "$WORK/out"; }
wait_for "no word of the holder" said_who
kill -0 "$WAITER" 2>/dev/null || fail "it ended while the lock was held"
stop_holder
status=0
wait "$WAITER" || status=$?
WAITER=
[ "$status" = 0 ] || fail "after the holder ended: status $status"
grep -q "The package system is free after" "$WORK/out" || fail "no word that the lock is free"

# Held past the deadline.
flock -o "$WORK/lock-frontend" sleep 600 &
HOLDER=$!
wait_for "the holder never took the lock" holding
status=0
PSCREEN_PACKAGE_LOCK_WAIT=1 bash "$WAIT_SCRIPT" >"$WORK/out" 2>&1 || status=$?
[ "$status" = 1 ] || fail "past the deadline: status $status"
grep -q "still busy after [0-9]* s: $WORK/lock-frontend is held by process $HOLDER (flock)" "$WORK/out" ||
    fail "past the deadline: no clear reason"
echo "passed"
