# Stopping what a test script started, shared by the end-to-end and Wine scripts.

# Stops process $1 by its id: SIGTERM, then SIGKILL when it is still there after a few seconds,
# then a wait that cannot block (the process is gone or was never ours). Says so when it had to kill.
stop_pid() {
    local pid=$1 i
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
