#!/usr/bin/env bash
# The rules the compiler does not see, each failing with its own message:
#   - no logic target reaches Qt6::Widgets, every include of another target is matched by a
#     link, and no library keeps a link it does not use (from CMake's --graphviz output);
#   - every C++ file matches the repository's .clang-format;
#   - no shipped code writes a whole file past the platform atomic writer (check_file_writes.py
#     holds the allow-list of append-only logs and other writers with their reasons).
set -euo pipefail
cd "$(dirname "$0")/.."
failed=0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cmake -S . -B "$work/build" -G Ninja -DSUITE_FUZZ=ON --graphviz="$work/graph/suite.dot" > "$work/configure.log" 2>&1; then
    cat "$work/configure.log"
    echo "architecture check: CMake could not configure the tree" >&2
    exit 1
fi
python3 scripts/check_build_graph.py . "$work/build" "$work/graph/suite.dot" || failed=1
python3 scripts/check_file_writes.py . || failed=1

mapfile -d '' sources < <(find . -path ./build -prune -o -path ./.git -prune -o \
    \( -name '*.cpp' -o -name '*.h' \) -type f -print0 | sort -z)
if clang-format-14 --dry-run -Werror "${sources[@]}" > "$work/format.log" 2>&1; then
    echo "format check passed (${#sources[@]} files)"
else
    grep -o '^[^:]*\.\(cpp\|h\):' "$work/format.log" | sort -u | sed 's/:$//' > "$work/misformatted"
    echo "format check FAILED: $(wc -l < "$work/misformatted") files differ from .clang-format; run clang-format-14 -i on:"
    sed 's/^/  /' "$work/misformatted"
    failed=1
fi

if [ "$failed" -ne 0 ]; then
    echo "architecture checks FAILED" >&2
    exit 1
fi
echo "architecture checks passed"
