#!/usr/bin/env bash
# Installs every Debian package the suite needs to build, run and test.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
# Another package manager (an automatic update, a second terminal) may hold the package locks:
# wait for it, up to LOCK_WAIT_SECONDS in all, instead of failing at once.
LOCK_WAIT_SECONDS=${LOCK_WAIT_SECONDS:-900}
deadline=$((SECONDS + LOCK_WAIT_SECONDS))
apt_waiting() {
    local log status
    log=$(mktemp)
    while true; do
        status=0
        apt-get -o DPkg::Lock::Timeout=60 "$@" 2>"$log" || status=$?
        cat "$log" >&2
        if ((status == 0)) || ! grep -qE 'Could not get lock|Unable to lock|Unable to acquire' "$log" ||
            ((SECONDS >= deadline)); then
            rm -f "$log"
            return "$status"
        fi
        echo "Waiting for another package manager to finish..." >&2
        sleep 5
    done
}
apt_waiting update
mapfile -t packages < <(grep -v '^\s*#' scripts/packages.txt | xargs -n1)
apt_waiting install -y --no-install-recommends "${packages[@]}"
# A comma-decimal locale for the number-text tests.
if [ -f /etc/locale.gen ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
    sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    locale-gen
fi
