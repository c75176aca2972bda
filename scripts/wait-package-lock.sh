#!/usr/bin/env bash
# Waits while another program holds the package system's locks (the desktop's own updater, an
# unattended upgrade, another apt or dpkg), so that the apt-get after it does not fail at once.
# Exits 0 once they are free, or 1 with the holder's name after the deadline.
# Usage: wait-package-lock.sh
#   PSCREEN_PACKAGE_LOCK_WAIT   the deadline in seconds (1800)
#   PSCREEN_PACKAGE_LOCKS       the lock files, space-separated (apt's and dpkg's own by default)
set -euo pipefail
deadline=${PSCREEN_PACKAGE_LOCK_WAIT:-1800}
read -r -a locks <<<"${PSCREEN_PACKAGE_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock}"

# The process holding a lock on file $1, or nothing: /proc/locks names each locked file by its
# device (major:minor in hex) and inode, and is readable without root.
lock_holder() {
    local inode dev major minor want pid id
    read -r inode dev < <(stat -c '%i %d' "$1" 2>/dev/null) || return 0
    major=$((((dev >> 8) & 0xfff) | ((dev >> 32) & ~0xfff)))
    minor=$(((dev & 0xff) | ((dev >> 12) & ~0xff)))
    want=$(printf '%02x:%02x:%s' "$major" "$minor" "$inode")
    # Lines of processes waiting for a lock ("->") are not holders.
    while read -r _ _ _ _ pid id _; do
        [ "$id" = "$want" ] && { echo "$pid"; return; }
    done < <(grep -v -- '->' /proc/locks)
}

# "FILE is held by process PID (NAME)" for the first held lock; false when none is held.
held() {
    local f pid name
    for f in "${locks[@]}"; do
        pid=$(lock_holder "$f")
        [ -n "$pid" ] || continue
        name=$(cat "/proc/$pid/comm" 2>/dev/null || echo "gone")
        echo "$f is held by process $pid ($name)"
        return 0
    done
    return 1
}

start=$SECONDS
said=
told=$SECONDS
while why=$(held); do
    waited=$((SECONDS - start))
    if [ "$waited" -ge "$deadline" ]; then
        echo "The package system is still busy after $waited s: $why." >&2
        echo "Let that program finish (a system update may take a while), then run this again." >&2
        exit 1
    fi
    if [ -z "$said" ]; then
        echo "Waiting for the package system: $why (up to $deadline s)."
        said=1
    elif [ $((SECONDS - told)) -ge 60 ]; then
        echo "Still waiting ($waited s): $why."
        told=$SECONDS
    fi
    sleep 1
done
[ -z "$said" ] || echo "The package system is free after $((SECONDS - start)) s."
