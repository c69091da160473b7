#!/usr/bin/python3
"""Prints what a screen reader would speak as notifications of one process, read through AT-SPI.

Usage: atspi_notices.py PID COUNT [TIMEOUT_SECONDS]

Listens for elements of the application with process id PID that turn to showing, the event
Orca speaks a notification on, and prints "ready" once it listens, then one JSON line
{"role", "name"} per such element that has the notification role, until COUNT were seen.
Exits with 77 when AT-SPI cannot be reached, 1 when the time ran out first.
"""
import json
import sys

try:
    import pyatspi
    from gi.repository import GLib
except ImportError as error:
    print(f"pyatspi is missing: {error}", file=sys.stderr)
    sys.exit(77)


def main():
    pid, count = int(sys.argv[1]), int(sys.argv[2])
    timeout = float(sys.argv[3]) if len(sys.argv) > 3 else 30
    try:
        pyatspi.Registry.getDesktop(0).childCount
    except Exception as error:
        print(f"the AT-SPI registry cannot be reached: {error}", file=sys.stderr)
        sys.exit(77)
    seen = []

    def on_showing(event):
        try:
            if not event.detail1 or event.host_application.get_process_id() != pid:
                return
            role = event.source.getRoleName()
            name = event.source.name or ""
        except Exception:  # an element that went away while we looked
            return
        if role != "notification":
            return
        seen.append(name)
        print(json.dumps({"role": role, "name": name}), flush=True)
        if len(seen) >= count:
            pyatspi.Registry.stop()

    def give_up():
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    GLib.timeout_add(int(timeout * 1000), give_up)
    GLib.idle_add(lambda: print("ready", flush=True) and False)
    pyatspi.Registry.start()
    if len(seen) < count:
        print(f"process {pid} showed {len(seen)} of {count} notifications", file=sys.stderr)
        sys.exit(1)


main()
