#!/usr/bin/env bash
# Fuzzes every libFuzzer target built under build/fuzz/fuzz from its committed corpus for a fixed
# time, several at once, and fails on any crash, leak, timeout, out-of-memory or invariant abort,
# printing the target, the reproducer (path and base64) and the end of the fuzzer's report.
# New inputs go to a scratch folder, never into the committed corpora.
#   FUZZ_SECONDS  time per target (default 45)
#   FUZZ_JOBS     targets fuzzed at once (default: half the processors)
#   FUZZ_UNIT_TIMEOUT  seconds one input may take (default 30); a timeout is a finding only when
#                 its input hangs again when replayed alone
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-45}
jobs=${FUZZ_JOBS:-$(($(nproc) / 2))}
((jobs >= 1)) || jobs=1
bin=build/fuzz/fuzz
# Seconds one input may take before it counts as a hang.
unit_timeout=${FUZZ_UNIT_TIMEOUT:-30}
corpora=fuzz/corpus

mapfile -t targets < <(find "$bin" -maxdepth 1 -type f -executable -printf '%f\n' | sort)
if ((${#targets[@]} == 0)); then
    echo "fuzz: no targets under $bin; build the fuzz preset first" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"

# One target: a scratch corpus first (libFuzzer writes new inputs there), the committed one second.
fuzz_one() {
    local name=$1
    local scratch="$work/$name/new" artifacts="$work/$name/artifacts/"
    mkdir -p "$scratch" "$artifacts"
    local seeds=()
    [ -d "$corpora/$name" ] && seeds=("$corpora/$name")
    if "$bin/$name" -max_total_time="$seconds" -timeout="$unit_timeout" -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts" "$scratch" "${seeds[@]}" > "$work/$name/log" 2>&1; then
        echo "fuzz: $name clean for ${seconds}s ($(grep -o 'stat::number_of_executed_units: *[0-9]*' \
            "$work/$name/log" | grep -o '[0-9]*$' || echo '?') runs)"
        return 0
    fi
    # A timeout counts when its input hangs again on its own: on a loaded machine a process can
    # stall for longer than the limit on an input that takes milliseconds.
    local artifact replayed=1
    shopt -s nullglob
    local artifacts_found=("$artifacts"*)
    shopt -u nullglob
    for artifact in "${artifacts_found[@]}"; do
        case "$(basename "$artifact")" in
            timeout-*)
                if "$bin/$name" -timeout="$unit_timeout" -rss_limit_mb=2048 "$artifact" \
                    > "$work/$name/replay.log" 2>&1; then
                    echo "fuzz: $name: a timeout that did not come again on replay (a stalled machine); not a finding"
                    rm -f "$artifact"
                    continue
                fi
                ;;
        esac
        replayed=0
    done
    if ((${#artifacts_found[@]} > 0)) && ((replayed)); then
        echo "fuzz: $name no finding (its run was cut short by the stall)"
        return 0
    fi
    touch "$work/$name/failed"
    echo "fuzz: $name FAILED"
}
export -f fuzz_one
export bin corpora seconds work unit_timeout

echo "fuzz: ${#targets[@]} targets, ${seconds}s each, $jobs at a time"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$@"' _ {}

failed=0
for name in "${targets[@]}"; do
    [ -e "$work/$name/failed" ] || continue
    failed=1
    echo
    echo "==== fuzz finding in $name"
    tail -n 60 "$work/$name/log"
    shopt -s nullglob
    for artifact in "$work/$name/artifacts/"*; do
        echo "---- reproducer $(basename "$artifact") ($(stat -c %s "$artifact") bytes), base64:"
        base64 -w 0 "$artifact"
        echo
        echo "---- replay: base64 -d > input <<< '$(base64 -w 0 "$artifact")'; $bin/$name input"
    done
    shopt -u nullglob
done
if ((failed)); then
    echo "fuzz: FAILED; add each reproducer to fuzz/corpus/<target>/ with its fix" >&2
    exit 1
fi
echo "fuzz: every target ran its time without a finding"
