#!/usr/bin/env bash
# Builds the asan preset (build-asan/: AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer, no benchmarks) and runs the whole test suite once under it, two tests at a time,
# inside a private session bus and a virtual X server. Ends with ctest's summary; extra arguments
# go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

export UBSAN_OPTIONS="print_stacktrace=1"
# The sanitized programs run several times slower; tests stretch what they wait for.
export METERLY_TEST_TIME_FACTOR="${METERLY_TEST_TIME_FACTOR:-3}"

cmake --preset asan && cmake --build --preset asan
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1200x24" ctest --preset asan -j2 "$@"
