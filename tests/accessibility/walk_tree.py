#!/usr/bin/python3
"""Walks the accessibility tree of a running Tarvo through the desktop's
accessibility bus (AT-SPI) as a screen reader does, and fails on any
focusable control without a name.

  walk_tree.py [--expect-tabs CAPTION...] [--expect-description TEXT]

Waits up to 30 seconds for the program's main window and live preview to
appear on the bus; prints every focusable control it saw, in tree order.
"""
import argparse
import sys
import time

import pyatspi

MAIN_TITLE = "Tarvo v1.4"
PREVIEW_TITLE = "Live Preview"


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "tarvo":
            return app
    return None


def windows(app):
    found = {}
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None:
            found[w.name] = w
    return found


def walk(node, path, out, depth=0):
    if node is None or depth > 40:
        return
    out.append((node, path))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        name = child.name or ("<%s>" % child.getRoleName())
        walk(child, path + [name], out, depth + 1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--expect-tabs", nargs="*", default=[])
    parser.add_argument("--expect-description", default="")
    args = parser.parse_args()

    deadline = time.time() + 30
    app, wins = None, {}
    while time.time() < deadline:
        app = find_app()
        if app is not None:
            wins = windows(app)
            if MAIN_TITLE in wins and PREVIEW_TITLE in wins:
                break
        time.sleep(0.3)
    if app is None:
        print("FAIL: Tarvo did not appear on the accessibility bus")
        return 1
    missing = [t for t in (MAIN_TITLE, PREVIEW_TITLE) if t not in wins]
    if missing:
        print("FAIL: windows not on the accessibility bus: %s (seen: %s)" % (missing, sorted(wins)))
        return 1
    # The live preview names its picture once it has drawn a frame.
    time.sleep(1)

    failures = []
    focusable = []
    nodes = []
    for title in (MAIN_TITLE, PREVIEW_TITLE):
        walk(wins[title], [title], nodes)
    for node, path in nodes:
        states = node.getState()
        if not states.contains(pyatspi.STATE_FOCUSABLE):
            continue
        name = (node.name or "").strip()
        role = node.getRoleName()
        focusable.append("%s [%s]" % (name or "<no name>", role))
        if not name:
            failures.append("%s with no name at %s" % (role, " > ".join(path)))

    print("Focusable controls seen (%d):" % len(focusable))
    for f in focusable:
        print("  " + f)

    if args.expect_tabs:
        tabs = [n.name for n, _ in nodes if n.getRole() == pyatspi.ROLE_PAGE_TAB]
        if tabs != args.expect_tabs:
            failures.append("page tabs %s, expected %s" % (tabs, args.expect_tabs))
        else:
            print("Page tabs: " + ", ".join(tabs))
        selected = [n.name for n, _ in nodes
                    if n.getRole() == pyatspi.ROLE_PAGE_TAB and n.getState().contains(pyatspi.STATE_SELECTED)]
        print("Selected tab: %s" % selected)
        if len(selected) != 1:
            failures.append("selected page tabs: %s (expected one)" % selected)

    if args.expect_description:
        descriptions = [n.description for n, _ in nodes if n.description]
        if args.expect_description not in descriptions:
            failures.append("no control describes itself as %r (descriptions: %s)"
                            % (args.expect_description, descriptions))
        else:
            print("Live preview says: " + args.expect_description)

    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
