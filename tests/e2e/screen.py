#!/usr/bin/python3
"""Parts of the X screen, read straight from the server (libX11 through ctypes), fast enough to look
after every key.

  screen.py lit X Y W H                  prints how many pixels of the area are lit (over half
                                         brightness): drawn text on a black line
  screen.py colours X Y W H               prints how many pixels of the area are the window's grey
                                         (#C0C0C0), black, dark (text on grey), light (white-ish),
                                         the program's green and red (#00FF00, #FF0000, within 16),
                                         as "grey N black N dark N light N green N red N"
  screen.py ink X Y W H                   prints how many pixels of the area stand out from their
                                         row's commonest colour: the text drawn on a bar whose
                                         shading runs from top to bottom
  screen.py type X Y W H LETTERS SECONDS types LETTERS with xdotool one key at a time, each once the
                                         area has changed after the key before (an input method's
                                         composition takes every letter); exits 1 if a key changes
                                         nothing within SECONDS (of a quiet machine's:
                                         quietclock.py)
"""
import ctypes
import ctypes.util
import subprocess
import sys
import time

from quietclock import Deadline


class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
    ]


ZPIXMAP = 2
ALL_PLANES = 0xFFFFFFFF

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]


class Screen:
    def __init__(self):
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("screen: cannot open the display")
        self.root = x11.XDefaultRootWindow(self.display)
        self.width = x11.XDisplayWidth(self.display, 0)
        self.height = x11.XDisplayHeight(self.display, 0)

    def clip(self, x, y, w, h):
        """The part of the area on the screen (a line may run past its right edge)."""
        x0, y0 = max(x, 0), max(y, 0)
        x1, y1 = min(x + w, self.width), min(y + h, self.height)
        if x1 <= x0 or y1 <= y0:
            sys.exit(f"screen: {w}x{h}+{x}+{y} is off the {self.width}x{self.height} screen")
        return x0, y0, x1 - x0, y1 - y0

    def pixels(self, x, y, w, h):
        """The area as rows of 32-bit pixels (B, G, R, unused), as bytes."""
        image = x11.XGetImage(self.display, self.root, x, y, w, h, ALL_PLANES, ZPIXMAP)
        if not image:
            sys.exit(f"screen: cannot read {w}x{h}+{x}+{y}")
        img = image.contents
        if img.bits_per_pixel != 32:
            sys.exit(f"screen: {img.bits_per_pixel} bits a pixel; a 24-bit screen has 32")
        data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        rows = b"".join(data[r * img.bytes_per_line:r * img.bytes_per_line + 4 * w] for r in range(h))
        x11.XFree(img.data)
        x11.XFree(image)
        return rows

    def lit(self, x, y, w, h):
        data = self.pixels(x, y, w, h)
        count = 0
        for i in range(0, len(data), 4):
            b, g, r = data[i], data[i + 1], data[i + 2]
            # The luminance ImageMagick's Gray uses (Rec. 709), over half.
            if 0.2126 * r + 0.7152 * g + 0.0722 * b > 127.5:
                count += 1
        return count


    def ink(self, x, y, w, h):
        data = self.pixels(x, y, w, h)
        count = 0
        for row in range(h):
            pixels = [data[i:i + 3] for i in range(row * 4 * w, (row + 1) * 4 * w, 4)]
            common = max(set(pixels), key=pixels.count)
            # Apart by more than a shading step in some channel.
            count += sum(1 for p in pixels if max(abs(a - b) for a, b in zip(p, common)) > 24)
        return count

    def colours(self, x, y, w, h):
        data = self.pixels(x, y, w, h)
        counts = dict.fromkeys(("grey", "black", "dark", "light", "green", "red"), 0)
        for i in range(0, len(data), 4):
            b, g, r = data[i], data[i + 1], data[i + 2]
            if r == g == b == 0xC0:
                counts["grey"] += 1
            elif max(r, g, b) < 0x20:
                counts["black"] += 1
            elif max(r, g, b) < 0x60:
                counts["dark"] += 1
            elif min(r, g, b) > 0xD0:
                counts["light"] += 1
            # The program's own green and red (#00FF00, #FF0000) where a stroke covers the whole
            # pixel; a darker green or red is some other colour.
            elif g > 0xF0 and r < 0x10 and b < 0x10:
                counts["green"] += 1
            elif r > 0xF0 and g < 0x10 and b < 0x10:
                counts["red"] += 1
        return " ".join(f"{name} {count}" for name, count in counts.items())


def main(argv):
    command, args = argv[1], argv[2:]
    screen = Screen()
    x, y, w, h = screen.clip(*(int(v) for v in args[:4]))
    if command == "lit":
        print(screen.lit(x, y, w, h))
    elif command == "colours":
        print(screen.colours(x, y, w, h))
    elif command == "ink":
        print(screen.ink(x, y, w, h))
    elif command == "type":
        letters, seconds = args[4], float(args[5])
        for i, letter in enumerate(letters):
            before = screen.pixels(x, y, w, h)
            subprocess.run(["xdotool", "key", letter], check=True)
            deadline = Deadline(seconds)
            while screen.pixels(x, y, w, h) == before:
                if deadline.passed():
                    sys.exit(f"screen: '{letter}' (letter {i + 1} of '{letters}') changed nothing within {seconds:g} s")
                time.sleep(0.01)
    else:
        sys.exit(f"screen: unknown command {command}")


if __name__ == "__main__":
    main(sys.argv)
