#!/usr/bin/env bash
# Runs a test program the way a desktop with a screen reader runs applications: on the X display,
# with the accessibility bus up and Qt's AT-SPI bridge on. Exits 77 (skipped) only when that
# cannot be had here: no display, no session bus, no at-spi2-core or python3-pyatspi.
set -euo pipefail

skip() {
    echo "skipped: $*"
    exit 77
}
[[ -n "${DISPLAY:-}" ]] || skip "no X display"
[[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]] || skip "no session bus"
launcher=/usr/libexec/at-spi-bus-launcher
[[ -x "$launcher" ]] || skip "at-spi2-core is not installed"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"

bus_is_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}

launcher_pid=
if ! bus_is_up; then
    # Its bus and registry must not hold the test's output open after it ends.
    "$launcher" --launch-immediately >/dev/null 2>&1 </dev/null &
    launcher_pid=$!
    trap 'kill "$launcher_pid" 2>/dev/null || true' EXIT
    for _ in $(seq 50); do
        bus_is_up && break
        sleep 0.1
    done
    bus_is_up || skip "the accessibility bus did not start"
fi

export QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
