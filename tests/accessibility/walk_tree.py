#!/usr/bin/python3
"""Walks the accessibility tree of a running Tarvo through the desktop's
accessibility bus (AT-SPI) as a screen reader does, and fails on any
focusable control without a name.

  walk_tree.py [--expect-tabs CAPTION...] [--expect-description TEXT]
               [--expect-lines LINE...]

Waits up to 30 seconds for the program's main window and live preview to
appear on the bus; prints every focusable control it saw, in tree order.
A control whose name is empty, padded with spaces, or its own value (the
text of a box, the number of a slider) fails; so does a line list whose
items are not the expected lines.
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
            # The main window's title names the open project: "x.tvp - Tarvo v1.4".
            name = MAIN_TITLE if (w.name or "").endswith(MAIN_TITLE) else w.name
            found[name] = w
    return found


def value_of(node):
    """The value a control shows: a box's text, a slider's number."""
    role = node.getRole()
    try:
        if role in (pyatspi.ROLE_SLIDER, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SCROLL_BAR):
            v = node.queryValue().currentValue
            return ["%g" % v, "%d" % int(v)]
        if role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_PASSWORD_TEXT):
            t = node.queryText()
            return [t.getText(0, t.characterCount)]
    except NotImplementedError:
        return []
    return []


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
    parser.add_argument("--expect-lines", nargs="*", default=None)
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
        elif name != node.name:
            failures.append("%s named with padding %r at %s" % (role, node.name, " > ".join(path)))
        elif name in [v.strip() for v in value_of(node) if v.strip()]:
            failures.append("%s named by its value %r at %s" % (role, name, " > ".join(path)))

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

    if args.expect_lines is not None:
        lists = [n for n, _ in nodes if n.getRole() == pyatspi.ROLE_LIST and n.name == "Lines"]
        if len(lists) != 1:
            failures.append("line lists named Lines: %d (expected one)" % len(lists))
        else:
            items = []
            for i in range(lists[0].childCount):
                c = lists[0].getChildAtIndex(i)
                if c is not None and c.getRole() == pyatspi.ROLE_LIST_ITEM:
                    items.append(c.name)
            if items != args.expect_lines:
                failures.append("the line list's items are %s, expected %s" % (items, args.expect_lines))
            else:
                print("Line list items: " + ", ".join(items))

    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
