#!/usr/bin/env bash
# Jupiter's rise and set from each example program agree with vostra-cli's for a few sites and days.
#   check-examples.sh VOSTRA_CLI EXAMPLE...
set -euo pipefail
cli=$1
shift
cases=(
    "0 51.4778 2024-03-05"
    "105.5 35 2025-12-18"
    "200 -33.9 2023-07-01"
    "330 78 2024-06-21"
)
failed=0
for c in "${cases[@]}"; do
    read -r lng lat date <<< "$c"
    expected=$("$cli" --lng "$lng" --lat "$lat" --date "$date" | awk '$1 == "Jupiter" { print "Jupiter rise " $2 " set " $4 }')
    if [ -z "$expected" ]; then
        echo "vostra-cli gave no Jupiter line for $c" >&2
        failed=1
        continue
    fi
    for example in "$@"; do
        got=$("$example" "$lng" "$lat" "$date")
        if [ "$got" != "$expected" ]; then
            echo "$(basename "$example") $c: got '$got', vostra-cli '$expected'" >&2
            failed=1
        fi
    done
done
if [ "$failed" -eq 0 ]; then
    echo "examples agree with vostra-cli (${#cases[@]} sites and days)"
fi
exit "$failed"
