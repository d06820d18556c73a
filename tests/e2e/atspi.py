#!/usr/bin/python3
"""What a screen reader sees of the program, over AT-SPI (python3-pyatspi).

  atspi.py extents NAME          prints "X Y WIDTH HEIGHT" of the first object called NAME
  atspi.py roles NAME...         prints "NAME ROLE" for each object called NAME
"""
import sys

import pyatspi


def program():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "clavorin":
            return app
    sys.exit("atspi: the program is not on the accessibility bus")


def find(node, name):
    if node is None:
        return None
    if node.name == name:
        return node
    for child in node:
        found = find(child, name)
        if found is not None:
            return found
    return None


def main(argv):
    command, names = argv[1], argv[2:]
    app = program()
    if command == "extents":
        node = find(app, names[0])
        if node is None:
            sys.exit(f"atspi: nothing is called {names[0]}")
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(box.x, box.y, box.width, box.height)
    elif command == "roles":
        for name in names:
            node = find(app, name)
            print(name, node.getRoleName() if node is not None else "-")
    else:
        sys.exit(f"atspi: unknown command {command}")


if __name__ == "__main__":
    main(sys.argv)
