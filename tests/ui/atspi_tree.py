#!/usr/bin/python3
"""Prints the accessibility tree of one process as a screen reader reads it through AT-SPI.

Usage: atspi_tree.py PID WINDOWS [TIMEOUT_SECONDS]

Waits until the application with process id PID shows at least WINDOWS windows with content,
then prints them as one JSON array of nodes {"role", "name", "states", "extents", "children"}.
Exits with 77 when AT-SPI cannot be reached, 1 when the application never showed up.
"""
import json
import sys
import time

try:
    import pyatspi
except ImportError as error:
    print(f"pyatspi is missing: {error}", file=sys.stderr)
    sys.exit(77)

STATES = {
    pyatspi.STATE_ENABLED: "enabled",
    pyatspi.STATE_SENSITIVE: "sensitive",
    pyatspi.STATE_FOCUSABLE: "focusable",
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_SHOWING: "showing",
    pyatspi.STATE_VISIBLE: "visible",
    pyatspi.STATE_CHECKED: "checked",
    pyatspi.STATE_EDITABLE: "editable",
}


def node(accessible, depth=0):
    state_set = accessible.getState()
    try:
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        box = [extents.x, extents.y, extents.width, extents.height]
    except NotImplementedError:
        box = None
    children = []
    if depth < 40:
        for index in range(accessible.childCount):
            child = accessible.getChildAtIndex(index)
            if child is not None:
                children.append(node(child, depth + 1))
    return {
        "role": accessible.getRoleName(),
        "name": accessible.name or "",
        "description": accessible.description or "",
        "states": [text for state, text in STATES.items() if state_set.contains(state)],
        "extents": box,
        "children": children,
    }


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away while we looked
            continue
    return None


def main():
    pid, windows = int(sys.argv[1]), int(sys.argv[2])
    timeout = float(sys.argv[3]) if len(sys.argv) > 3 else 30
    try:
        pyatspi.Registry.getDesktop(0).childCount
    except Exception as error:
        print(f"the AT-SPI registry cannot be reached: {error}", file=sys.stderr)
        sys.exit(77)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        app = application(pid)
        if app is not None:
            tree = [node(app.getChildAtIndex(i)) for i in range(app.childCount)]
            if len([w for w in tree if w["children"]]) >= windows:
                json.dump(tree, sys.stdout)
                return
        time.sleep(0.2)
    print(f"process {pid} did not show {windows} windows through AT-SPI", file=sys.stderr)
    sys.exit(1)


main()
