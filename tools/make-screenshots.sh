#!/bin/sh
# Renders docs/panel.png and docs/settings.png, the README's screenshots, from the sample
# dashboard in tests/ui/SampleDashboard.cpp: the real views, offscreen, in a temporary config
# folder. BUILD_DIR picks the build folder (default: build/, configured with the default preset
# when it is not yet).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

if [ ! -f "$build/CMakeCache.txt" ]; then
    (cd "$root" && cmake --preset default)
fi
cmake --build "$build" --target meterly-screenshots
"$build/bin/meterly-screenshots" "$root/docs"
echo "Wrote $root/docs/panel.png and $root/docs/settings.png"
