#!/usr/bin/env bash
# Builds the libFuzzer targets in fuzz/ with clang (AddressSanitizer + UBSan)
# and runs each for a bounded time, as many at once as there are cores. Each
# run starts from the committed seeds in fuzz/corpus/TARGET (which also keep
# every input that once broke a rule) and adds what it finds to
# build/fuzz/corpus/TARGET; an input that breaks a rule is saved as
# build/fuzz/artifacts/TARGET-crash-... and fails the script.
#   scripts/fuzz.sh [SECONDS-PER-TARGET]   (default 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

seconds=${1:-20}
build="$root/build/fuzz"
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
ninja -C "$build"

mkdir -p "$build/artifacts"
targets=()
for source in fuzz/*_fuzzer.cpp; do
    targets+=("$(basename "$source" .cpp)")
done

run_one() {  # run_one TARGET: one bounded run, its output in build/fuzz/TARGET.log
    local target=$1 corpus=${1%_fuzzer}
    mkdir -p "$build/corpus/$corpus"
    if "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
        "$build/corpus/$corpus" "fuzz/corpus/$corpus" >"$build/$target.log" 2>&1; then
        echo "$target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/$target.log" | grep -o '[0-9]*$') runs, no finding"
    else
        echo "$target: FINDING, see $build/$target.log and $build/artifacts/" >&2
        tail -n 30 "$build/$target.log" >&2
        return 1
    fi
}
export -f run_one
export build seconds
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one {}'
