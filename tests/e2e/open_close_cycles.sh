#!/usr/bin/env bash
# 1000 opens and closes of the screen on the X11 back end (E2E_OPEN_CLOSE_CYCLES, at least 200,
# changes the count): every cycle completes (no hang), no open fails, and resident memory does not
# grow between cycle 100 and the last.
source "$(dirname "$0")/lib/common.bash"
tool=$(dirname "$1")/tests/stress_open_close
[ -x "$tool" ] || fail "missing $tool"
start_xvfb
# The sanitizer allocator keeps freed memory in quarantine; keep it small so growth means a leak.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:quarantine_size_mb=4:detect_leaks=1"
cycles=${E2E_OPEN_CLOSE_CYCLES:-1000}
[ "$cycles" -ge 200 ] && [ $((cycles % 100)) = 0 ] || fail "E2E_OPEN_CLOSE_CYCLES must be a multiple of 100, at least 200"
start_program "$tool" "$cycles"
wait_exit 600
status=$EXIT_STATUS
[ "$status" = 0 ] || fail "status $status: $(tail -n 3 "$E2E_TMP/program.out") $(head -c 400 "$E2E_TMP/program.err")"
cat "$E2E_TMP/program.out"
rss100=$(awk '$2 == 100 {print $4}' "$E2E_TMP/program.out")
rss_last=$(awk -v n="$cycles" '$2 == n {print $4}' "$E2E_TMP/program.out")
[ -n "$rss100" ] && [ -n "$rss_last" ] || fail "cycles did not complete"
growth=$((rss_last - rss100))
note "resident memory: ${rss100} KiB at cycle 100, ${rss_last} KiB at cycle $cycles (growth ${growth} KiB)"
# A leak of one page buffer per cycle would be 900 x 300 KiB; allow allocator noise only.
[ "$growth" -le 4096 ] || fail "resident memory grew by ${growth} KiB over $((cycles - 100)) cycles"
echo "open/close cycles passed"
