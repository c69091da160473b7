#!/usr/bin/env bash
# Builds the fuzz targets with clang-14 (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# into build-fuzz/ and runs each for SECONDS seconds (default 30), starting from its seed corpus
# in fuzz/corpus/<target>. New inputs go to fuzz/corpus-run/<target>, crashes to
# build-fuzz/artifacts/. A crash, a sanitizer report or a leak fails the run.
#
#   tools/run-fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
targets=(fuzz_account_reply fuzz_usage_reply fuzz_stored_dashboard)

CC=clang-14 CXX=clang++-14 cmake -S fuzz -B build-fuzz -G Ninja >/dev/null
cmake --build build-fuzz --target "${targets[@]}"

mkdir -p build-fuzz/artifacts
for target in "${targets[@]}"; do
    mkdir -p "fuzz/corpus-run/$target"
    log="build-fuzz/$target.log"
    if ! build-fuzz/bin/"$target" "fuzz/corpus-run/$target" "fuzz/corpus/$target" \
        -dict=fuzz/meterly.dict -max_total_time="$seconds" -max_len=16384 -timeout=10 \
        -artifact_prefix="build-fuzz/artifacts/$target-" -print_final_stats=1 >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "$target found a fault; the input is in build-fuzz/artifacts/, the log in $log" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    found=$(sed -n 's/^stat::new_units_added: *//p' "$log")
    echo "$target: ${seconds} s, ${runs} inputs, ${found} new, no fault"
done
