#!/usr/bin/python3
"""What a screen reader sees of the program, over AT-SPI (python3-pyatspi).

  atspi.py extents NAME          prints "X Y WIDTH HEIGHT" of the first object called NAME
  atspi.py menu                  prints the name of each item of the menu bar, a line each
  atspi.py listen SECONDS        prints the text changes of the program's objects for that long,
                                 a line each: "insert|delete OBJECT POSITION TEXT"
"""
import sys

import pyatspi
from gi.repository import GLib


def program():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "clavorin":
            return app
    sys.exit("atspi: the program is not on the accessibility bus")


def find(node, matches):
    """The first node of the tree under node (itself included) that matches, or None."""
    if node is None:
        return None
    if matches(node):
        return node
    for child in node:
        found = find(child, matches)
        if found is not None:
            return found
    return None


def listen(app, seconds):
    def on_text_changed(event):
        if event.host_application is None or event.host_application.name != app.name:
            return
        kind = event.type.minor or event.type.detail
        print(kind, event.source.name, event.detail1, repr(event.any_data), flush=True)

    pyatspi.Registry.registerEventListener(on_text_changed, "object:text-changed")
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    print("listening", flush=True)
    pyatspi.Registry.start()


def main(argv):
    command, names = argv[1], argv[2:]
    app = program()
    if command == "extents":
        node = find(app, lambda n: n.name == names[0])
        if node is None:
            sys.exit(f"atspi: nothing is called {names[0]}")
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(box.x, box.y, box.width, box.height)
    elif command == "menu":
        bar = find(app, lambda n: n.getRole() == pyatspi.ROLE_MENU_BAR)
        if bar is None:
            sys.exit("atspi: the program has no menu bar")
        for item in bar:
            print(item.name)
    elif command == "listen":
        listen(app, float(names[0]))
    else:
        sys.exit(f"atspi: unknown command {command}")


if __name__ == "__main__":
    main(sys.argv)
