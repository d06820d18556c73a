#!/usr/bin/python3
"""What a screen reader sees of the program, over AT-SPI (python3-pyatspi).

  atspi.py extents NAME [SECONDS]  prints "X Y WIDTH HEIGHT" of the first object called NAME (or of
                                   the first of a role: "role:menu bar"), waiting up to SECONDS (30)
                                   for it to appear
  atspi.py caret NAME [SECONDS]    prints "X Y NAME": where on the screen the caret of the text
                                   object called NAME is (the right edge of the character before it,
                                   the line's left edge when it is empty); NAME "focused" is the text
                                   object that has the focus
  atspi.py enabled NAME [SECONDS]  prints "enabled" or "disabled": the state of the object called NAME
  atspi.py active [SECONDS]        returns once the program's main window is the active one (it has the
                                   keyboard: a compositor gives it back a while after a dialog closes)
  atspi.py count ROLE PREFIX [SECONDS]
                                   prints how many of the program's objects of ROLE ("label") have a
                                   name starting with PREFIX, once the program is on the bus
  atspi.py gone NAME [SECONDS]     returns once the program has no window called NAME (a dialog closed)
  atspi.py showing NAME [SECONDS]  returns once an object called NAME is showing (a message box, which
                                   on Wayland stands inside the window)
  atspi.py absent NAME [SECONDS]   returns once no object called NAME is showing (a message box closed)
  atspi.py centred NAME [SECONDS]  prints "DX DY": how far the middle of the object called NAME is from
                                   the middle of the program's main window (on Wayland, where a box
                                   stands inside it)
  atspi.py frame PREFIX [SECONDS]  prints the name of the program's first window whose name (its
                                   caption) starts with PREFIX, once there is one
  atspi.py menu [SECONDS]          prints the name of each item of the menu bar, a line each
  atspi.py focus NAME [SECONDS]    gives the object called NAME the keyboard focus, as a screen
                                   reader's user moving to it does
  atspi.py states NAME [SECONDS]   prints the states of the object called NAME ("expanded focused
                                   ..."), once it is there
  atspi.py press NAME [SECONDS]    does the first action of the object called NAME (a menu item's
                                   command) once, when it is there; a command that opens a modal
                                   dialog answers only when it closes: run it in the background
  atspi.py settext WINDOW TEXT [SECONDS]
                                   puts TEXT into the first editable text field of the program's
                                   window called WINDOW, and prints what the field then holds
  atspi.py listen UNTIL SECONDS    prints the text changes and focus events of the program's objects,
                                   a line each ("insert|delete OBJECT POSITION TEXT", "focus OBJECT"),
                                   up to the first that starts with UNTIL; exits 1 if that takes
                                   longer than SECONDS

A busy program may not answer a question in time; every question is asked again until its deadline.
SECONDS are a quiet machine's (quietclock.py): a busy machine gets longer by the wall clock.
"""
import sys
import time

import pyatspi
from gi.repository import GLib

from quietclock import Deadline


def program():
    # GTK's file dialog, shown in the program under GTK's platform theme, makes the process a second
    # application of the same name on the bus: the program's own is the Qt one.
    found = None
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "clavorin":
            try:
                if app.toolkitName == "Qt":
                    return app
            except Exception:
                pass
            found = found or app
    return found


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


def keep_asking(seconds, question, what):
    """question()'s first answer that is not None, asked again on errors until the deadline."""
    deadline = Deadline(seconds)
    error = None
    while True:
        try:
            answer = question()
            if answer is not None:
                return answer
        except GLib.GError as e:  # "Did not receive a reply" from a busy program, among others
            error = e
        if deadline.passed():
            sys.exit(f"atspi: {what} within {seconds:g} s" + (f" (last error: {error})" if error else ""))
        time.sleep(0.1)


def extents(name, seconds):
    # "role:ROLE" names the first object of that role ("role:menu bar").
    def wanted(node):
        if name.startswith("role:"):
            return node.getRoleName() == name[5:]
        return node.name == name

    def ask():
        node = find(program(), wanted)
        if node is None:
            return None
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box if box.width > 0 and box.height > 0 else None

    box = keep_asking(seconds, ask, f"no object called {name}")
    print(box.x, box.y, box.width, box.height)


def caret(name, seconds):
    def wanted(node):
        if name == "focused":
            return node.getRole() == pyatspi.ROLE_TEXT and node.getState().contains(pyatspi.STATE_FOCUSED)
        return node.name == name

    def ask():
        node = find(program(), wanted)
        if node is None:
            return None
        text = node.queryText()
        offset = text.caretOffset
        if offset <= 0:
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return (box.x, box.y, node.name) if box.width > 0 else None
        x, y, width, height = text.getCharacterExtents(offset - 1, pyatspi.DESKTOP_COORDS)
        return (x + width, y, node.name) if width > 0 else None

    print(*keep_asking(seconds, ask, f"no caret in an object called {name}"))


def text(name, seconds, offset=None):
    # The text of the object called NAME; with OFFSET, the attributes of the character there.
    def ask():
        node = find(program(), lambda n: n.name == name)
        if node is None:
            return None
        content = node.queryText()
        if offset is None:
            return content.getText(0, -1)
        attributes, start, end = content.getAttributes(offset)
        return f"{attributes} [{start}, {end})"

    print(keep_asking(seconds, ask, f"no text in an object called {name}"))


def press(name, seconds):
    node = keep_asking(seconds, lambda: find(program(), lambda n: n.name == name), f"no object called {name}")
    # Once: a command that opens a modal dialog answers only when the dialog closes, and the
    # question times out meanwhile; the caller looks for what the command did.
    try:
        node.queryAction().doAction(0)
    except Exception:
        pass


def focus(name, seconds):
    node = keep_asking(seconds, lambda: find(program(), lambda n: n.name == name), f"no object called {name}")
    keep_asking(seconds, lambda: node.queryComponent().grabFocus() or None, f"no focus for {name}")


def states(name, seconds):
    node = keep_asking(seconds, lambda: find(program(), lambda n: n.name == name), f"no object called {name}")
    names = keep_asking(seconds, lambda: [pyatspi.stateToString(s) for s in node.getState().getStates()],
                        f"no states of {name}")
    print(" ".join(sorted(names)))


def enabled(name, seconds):
    def ask():
        node = find(program(), lambda n: n.name == name)
        return None if node is None else node.getState().contains(pyatspi.STATE_ENABLED)

    print("enabled" if keep_asking(seconds, ask, f"no object called {name}") else "disabled")


def active(seconds):
    def ask():
        app = program()
        if app is None:
            return None
        for window in app:
            if window is not None and window.getRole() == pyatspi.ROLE_FRAME and \
                    window.getState().contains(pyatspi.STATE_ACTIVE):
                return True
        return None

    keep_asking(seconds, ask, "the main window is not active")


def count(role, prefix, seconds):
    def walk(node):
        if node is None:
            return 0
        own = 1 if node.getRoleName() == role and (node.name or "").startswith(prefix) else 0
        return own + sum(walk(child) for child in node)

    print(keep_asking(seconds, lambda: None if program() is None else walk(program()), "the program is not on the bus"))


def gone(name, seconds):
    def ask():
        app = program()
        if app is None:
            return None
        for window in app:
            if window is not None and window.name == name and window.getState().contains(pyatspi.STATE_SHOWING):
                return None
        return True

    keep_asking(seconds, ask, f"the window {name} is still there")


def is_showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def showing(name, seconds):
    keep_asking(seconds, lambda: find(program(), lambda n: n.name == name and is_showing(n)),
                f"no object called {name} showing")


def absent(name, seconds):
    def ask():
        root = program()
        if root is None:
            return True
        return None if find(root, lambda n: n.name == name and is_showing(n)) is not None else True

    keep_asking(seconds, ask, f"an object called {name} still showing")


def centred(name, seconds):
    def ask():
        root = program()
        if root is None:
            return None
        box = find(root, lambda n: n.name == name and is_showing(n))
        window = find(root, lambda n: n.getRoleName() == "frame" and is_showing(n))
        if box is None or window is None:
            return None
        b = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        w = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return f"{b.x + b.width // 2 - (w.x + w.width // 2)} {b.y + b.height // 2 - (w.y + w.height // 2)}"

    print(keep_asking(seconds, ask, f"no {name} and window to measure"))


def frame(prefix, seconds):
    def ask():
        app = program()
        if app is None:
            return None
        for window in app:
            if window is not None and window.name.startswith(prefix):
                return window.name
        return None

    print(keep_asking(seconds, ask, f"no window whose caption starts with {prefix}"))


def menu(seconds):
    def ask():
        bar = find(program(), lambda n: n.getRole() == pyatspi.ROLE_MENU_BAR)
        return None if bar is None else [item.name for item in bar]

    for name in keep_asking(seconds, ask, "no menu bar"):
        print(name)


def settext(window, text, seconds):
    def field_of_window():
        frame = find(program(), lambda n: n.name == window and n.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME))
        if frame is None:
            return None
        return find(frame, lambda n: n.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
                    and n.getState().contains(pyatspi.STATE_EDITABLE))

    def ask():
        field = field_of_window()
        if field is None:
            return None
        field.queryEditableText().setTextContents(text)
        held = field.queryText().getText(0, -1)
        return held if held == text else None

    print(keep_asking(seconds, ask, f"no editable field in {window} that took the text"))


def listen(until, seconds):
    app = keep_asking(30, program, "the program is not on the accessibility bus")
    outcome = {"seen": False}

    def ours(event):
        return event.host_application is not None and event.host_application.name == app.name

    # Events of one program arrive in the order it sent them: the event that says UNTIL comes after
    # every event of what was done before it.
    def say(line):
        print(line, flush=True)
        if line.startswith(until):
            outcome["seen"] = True
            pyatspi.Registry.stop()

    def on_text_changed(event):
        if ours(event):
            kind = event.type.minor or event.type.detail
            say(f"{kind} {event.source.name} {event.detail1} {event.any_data!r}")

    def on_focus(event):
        if ours(event) and event.detail1 == 1:
            say(f"focus {event.source.name}")

    deadline = Deadline(seconds)

    def give_up():
        if not deadline.passed():
            return True
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(on_text_changed, "object:text-changed")
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    GLib.timeout_add(100, give_up)
    print("listening", flush=True)
    pyatspi.Registry.start()
    if not outcome["seen"]:
        sys.exit(f"atspi: no event '{until}...' within {seconds:g} s")


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "extents":
        extents(args[0], float(args[1]) if len(args) > 1 else 30)
    elif command == "caret":
        caret(args[0], float(args[1]) if len(args) > 1 else 30)
    elif command == "text":
        text(args[0], float(args[1]) if len(args) > 1 else 30)
    elif command == "attributes":
        text(args[0], float(args[2]) if len(args) > 2 else 30, int(args[1]))
    elif command == "press":
        press(args[0], float(args[1]) if len(args) > 1 else 30)
    elif command == "states":
        states(args[0], float(args[1]) if len(args) > 1 else 30)
    elif command == "focus":
        focus(args[0], float(args[1]) if len(args) > 1 else 30)
    elif command == "enabled":
        enabled(args[0], float(args[1]) if len(args) > 1 else 30)
    elif command == "active":
        active(float(args[0]) if args else 30)
    elif command == "count":
        count(args[0], args[1], float(args[2]) if len(args) > 2 else 30)
    elif command == "gone":
        gone(args[0], float(args[1]) if len(args) > 1 else 30)
    elif command == "showing":
        showing(args[0], float(args[1]) if len(args) > 1 else 30)
    elif command == "absent":
        absent(args[0], float(args[1]) if len(args) > 1 else 30)
    elif command == "centred":
        centred(args[0], float(args[1]) if len(args) > 1 else 30)
    elif command == "frame":
        frame(args[0], float(args[1]) if len(args) > 1 else 30)
    elif command == "menu":
        menu(float(args[0]) if args else 30)
    elif command == "settext":
        settext(args[0], args[1], float(args[2]) if len(args) > 2 else 30)
    elif command == "listen":
        listen(args[0], float(args[1]))
    else:
        sys.exit(f"atspi: unknown command {command}")


if __name__ == "__main__":
    main(sys.argv)
