#!/usr/bin/python3
"""Counts the X server's bells, as XKB reports them (Wine rings the X bell for a Windows beep).

  bells.py FILE    writes the number of bells rung since it started to FILE after each, until it
                   is ended; "0" once it listens
"""
import ctypes
import ctypes.util
import os
import sys

XkbUseCoreKbd = 0x0100
XkbBellNotify = 8
XkbBellNotifyMask = 1 << 8


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


class XkbAnyEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("time", ctypes.c_ulong),
        ("xkb_type", ctypes.c_int),
        ("device", ctypes.c_uint),
    ]


def write(path, count):
    # Whole or not at all, for a reader at any moment.
    with open(path + ".part", "w") as out:
        out.write(f"{count}\n")
    os.replace(path + ".part", path)


def main(argv):
    path = argv[1]
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("bells.py: no X display")
    display = ctypes.c_void_p(display)
    opcode, event_base, error_base = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    major, minor = ctypes.c_int(1), ctypes.c_int(0)
    if not x11.XkbQueryExtension(display, ctypes.byref(opcode), ctypes.byref(event_base),
                                 ctypes.byref(error_base), ctypes.byref(major), ctypes.byref(minor)):
        sys.exit("bells.py: the X server has no XKB")
    x11.XkbSelectEvents(display, ctypes.c_uint(XkbUseCoreKbd), ctypes.c_ulong(XkbBellNotifyMask),
                        ctypes.c_ulong(XkbBellNotifyMask))
    x11.XSync(display, 0)
    count = 0
    write(path, count)
    event = XEvent()
    while True:
        x11.XNextEvent(display, ctypes.byref(event))
        if event.type == event_base.value:
            if ctypes.cast(ctypes.byref(event), ctypes.POINTER(XkbAnyEvent)).contents.xkb_type == XkbBellNotify:
                count += 1
                write(path, count)


if __name__ == "__main__":
    main(sys.argv)
