#!/usr/bin/env bash
# Runs the whole test suite through ctest, two tests at a time, inside a private session bus and a
# virtual X server, so bus signals and tray windows are real (each test process also gets a bus of
# its own, so parallel tests never hear each other). Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1200x24" \
    ctest --preset default -j2 "$@"
