#!/usr/bin/env python3
"""An assistive tool on the desktop's accessibility bus, driving Moraven as a
screen reader user would. Each command prints what it read as one JSON line.

    atspi_client.py tree           every control of the windows shown: name, role, description
    atspi_client.py places W ROLE  the controls of window W of that role, each with its place on the
                                   screen, and last the window's own ("window")
    atspi_client.py list PATH      the entries of a list and their selected states
    atspi_client.py select PATH I  selects entry I of a list (as a Ctrl+click)
    atspi_client.py press PATH     presses a button
    atspi_client.py value PATH     the value of a progress bar

A PATH names a control as a person reads it: its window's name and its own,
"Выбор файлов/Файлы".
"""
import json
import sys
import time

import pyatspi


def find_app(timeout=15.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "moraven":
                return app
        time.sleep(0.1)
    sys.exit("moraven is not on the accessibility bus")


def windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)]


def find_field(app, path):
    """A control by its window's and its own name: "Выбор файлов/Файлы"."""
    window_name, name = path.split("/")
    for window in windows(app):
        if window.name != window_name:
            continue
        for i in range(window.childCount):
            child = window.getChildAtIndex(i)
            if child.name == name:
                return child
    sys.exit("no control named " + path)


def tree(app):
    out = []
    for window in windows(app):
        controls = []
        for i in range(window.childCount):
            c = window.getChildAtIndex(i)
            controls.append([c.name, c.getRoleName(), c.description])
        out.append({"window": window.name, "role": window.getRoleName(),
                    "description": window.description, "controls": controls})
    return out


def places(app, window_name, role):
    """Name, role and [x, y, width, height] on the screen of each control of the
    window, then of the window itself."""
    for window in windows(app):
        if window.name != window_name or window.getRoleName() != role:
            continue
        out = []
        for i in range(window.childCount):
            c = window.getChildAtIndex(i)
            box = c.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            out.append([c.name, c.getRoleName(), [box.x, box.y, box.width, box.height]])
        w = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        out.append([window.name, "window", [w.x, w.y, w.width, w.height]])
        return out
    sys.exit("no window " + window_name + " that is a " + role)


def entries(acc):
    items = []
    for i in range(acc.childCount):
        item = acc.getChildAtIndex(i)
        items.append([item.name, item.getRoleName(),
                      item.getState().contains(pyatspi.STATE_SELECTED)])
    return {"count": acc.childCount, "rows": acc.queryTable().nRows, "items": items}


def press(acc):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            return action.doAction(i)
    sys.exit("nothing to press on " + acc.name)


def main():
    command, field = sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None
    app = find_app()
    if command == "tree":
        result = tree(app)
    elif command == "places":
        result = places(app, field, sys.argv[3])
    elif command == "list":
        result = entries(find_field(app, field))
    elif command == "select":
        result = find_field(app, field).queryTable().addRowSelection(int(sys.argv[3]))
    elif command == "press":
        result = press(find_field(app, field))
    elif command == "value":
        value = find_field(app, field).queryValue()
        result = [value.currentValue, value.minimumValue, value.maximumValue]
    else:
        sys.exit("unknown command " + command)
    print(json.dumps(result, ensure_ascii=False))


if __name__ == "__main__":
    main()
