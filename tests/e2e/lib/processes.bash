# Stopping what a test script started, shared by the end-to-end and Wine scripts.

# Process ids come round again (pid_max is 32768 here, and a loaded machine wraps it in minutes):
# a process ended and reaped long ago may have given its id to someone else's. remember_pid keeps
# the start time of a process when it is started, and stop_pid stops only the process that still
# has it.
declare -A REMEMBERED_STARTS=()
# The start time of process $1 in clock ticks after boot (field 22 of its stat), or nothing.
start_time() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    stat=${stat##*) }
    # shellcheck disable=SC2086
    set -- $stat
    echo "${20}"
}
remember_pid() { REMEMBERED_STARTS[$1]=$(start_time "$1"); }

# Stops process $1 by its id: SIGTERM, then SIGKILL when it is still there after a few seconds,
# then a wait that cannot block (the process is gone or was never ours). Says so when it had to kill.
# A remembered process whose id now belongs to a newer process is left alone.
stop_pid() {
    local pid=$1 i
    if [ -n "${REMEMBERED_STARTS[$pid]:-}" ] && [ "$(start_time "$pid")" != "${REMEMBERED_STARTS[$pid]}" ]; then
        return 0
    fi
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
    kill -TERM "$pid" 2>/dev/null || true
    for ((i = 0; i < 100; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "-- had to kill $(ps -o comm= -p "$pid" 2>/dev/null || echo process) $pid: SIGTERM did not end it in 5 s"
        kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
}
