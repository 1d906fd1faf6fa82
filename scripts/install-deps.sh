#!/usr/bin/env bash
# Installs every Debian package the suite needs to build, run and test.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
apt-get update
grep -v '^\s*#' scripts/packages.txt | xargs apt-get install -y --no-install-recommends
# A comma-decimal locale for the number-text tests.
if [ -f /etc/locale.gen ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
    sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    locale-gen
fi
