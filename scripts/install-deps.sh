#!/usr/bin/env bash
# Installs every Debian package the suite needs to build, run and test.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
apt-get update
grep -v '^\s*#' scripts/packages.txt | xargs apt-get install -y --no-install-recommends
