#!/usr/bin/env bash
# Builds the benchmarks (RelWithDebInfo, into build-perf/) and runs them all, then prints one
# table: each figure as measured here, its target, and whether it is met. Takes a few minutes:
# the footprint and turn runs each idle `meterly` for a minute. The figures are wall-clock figures
# on this machine; run it when nothing else is busy. Not part of ctest: a missed target does not
# fail it.
#
#   METERLY_REAL_CODEX=$(tools/install-codex-cli.sh) tools/run-benchmarks.sh
#
# Without METERLY_REAL_CODEX the rows of the real Codex CLI are left out.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-perf
benchmarks=(meterly-bench-refresh meterly-bench-growth meterly-bench-footprint meterly-bench-panel
            meterly-bench-widget meterly-bench-decode meterly-bench-status meterly-bench-turns
            meterly-bench-realcli)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMETERLY_BUILD_TESTS=ON \
    -DMETERLY_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target "${benchmarks[@]}" >&2

rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
for benchmark in "${benchmarks[@]}"; do
    echo "== $benchmark" >&2
    run=("$build/bin/$benchmark")
    # Their idle figures need a tray: an X server and a session bus of their own.
    [[ $benchmark == meterly-bench-footprint || $benchmark == meterly-bench-turns ]] &&
        run=(dbus-run-session -- xvfb-run -a "${run[@]}")
    "${run[@]}" >>"$rows" || echo "| $benchmark | did not run | - | MISSED |" >>"$rows"
done

echo
echo "Meterly benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| figure | measured | target | verdict |"
echo "|---|---|---|---|"
cat "$rows"
