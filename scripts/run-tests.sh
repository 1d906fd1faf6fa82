#!/usr/bin/env bash
# Installs what is needed; checks the build graph and the formatting; builds the fuzz targets
# with clang, replays their corpora and fuzzes each target for a fixed time; builds everything
# with warnings as errors and sanitizers, smoke-runs the benchmarks and runs every test; then
# builds the Debian package from the release build and checks its installed files.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-architecture.sh
jobs=$(nproc)
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz
bash scripts/fuzz-targets.sh
cmake --preset ci
cmake --build --preset ci -j "$jobs"
# The benchmarks' large files go to a folder removed afterwards.
bench_dir=$(mktemp -d)
trap 'rm -rf "$bench_dir"' EXIT
for b in build/ci/bench/*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    log="build/ci/$(basename "$b").txt"
    echo "== smoke run of $(basename "$b")"
    SUITE_BENCH_DIR="$bench_dir" "$b" --benchmark_min_time=0.001 > "$log" 2>&1 || { cat "$log"; exit 1; }
done
# On the CI machine (CI=true) a skipped test fails its run: CI installs what every test needs.
ctest --preset ci
JOBS=$jobs bash scripts/check-package.sh
