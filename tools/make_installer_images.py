#!/usr/bin/env python3
"""Draws the setup wizard's two pictures as uncompressed 24-bit TGA files (origin top left):

  top.tga   750 x 60   the band above the pages: a dark blue field with six soft filter bells
                       across it and a thin amber line under them
  left.tga  160 x 400  the strip beside the pages: a dark gradient with a filter curve running
                       down it and six band points on the curve

Everything is computed here from gradients and curves, so the pictures are the project's own.

Usage: make_installer_images.py OUTPUT_FOLDER
"""

import math
import os
import struct
import sys


def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def write_tga(path, width, height, pixels):
    # Type 2 (true colour), 24 bits, descriptor 0x20 (first row at the top).
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 24, 0x20)
    body = bytearray()
    for r, g, b in pixels:
        body += bytes((clamp(b), clamp(g), clamp(r)))
    with open(path, "wb") as f:
        f.write(header)
        f.write(body)


def bell(x, centre, width):
    d = (x - centre) / width
    return math.exp(-d * d)


DEEP = (10, 18, 40)
BLUE = (28, 52, 104)
TEAL = (64, 200, 210)
AMBER = (240, 170, 60)


def top_image():
    w, h = 750, 60
    pixels = []
    centres = [90 + i * 114 for i in range(6)]
    gains = [0.55, 0.8, 0.45, 0.9, 0.6, 0.75]
    for y in range(h):
        for x in range(w):
            c = mix(DEEP, BLUE, (x / (w - 1)) * 0.7 + (y / (h - 1)) * 0.3)
            # The filter bells: a glow whose height follows the band's gain.
            level = sum(g * bell(x, cx, 34) for cx, g in zip(centres, gains))
            top = h - 8 - level * (h - 18)
            if y >= top and y < h - 6:
                c = mix(c, TEAL, 0.18 + 0.22 * (1 - (y - top) / max(h - 6 - top, 1)))
            if abs(y - top) < 1.5:
                c = mix(c, TEAL, 0.9 - abs(y - top) * 0.5)
            if h - 6 <= y < h - 4:
                c = mix(c, AMBER, 0.85)
            pixels.append(c)
    return w, h, pixels


def left_image():
    w, h = 160, 400
    pixels = []
    points = [(int(40 + 70 * (0.5 + 0.5 * math.sin(i * 1.3))), 50 + i * 60) for i in range(6)]

    def curve_x(y):
        return w / 2 + 38 * math.sin(y / 47.0) + 14 * math.sin(y / 13.0)

    for y in range(h):
        cx = curve_x(y)
        for x in range(w):
            c = mix(BLUE, DEEP, y / (h - 1))
            # Faint grid of octaves.
            if y % 40 == 0 or x % 40 == 0:
                c = mix(c, (90, 110, 160), 0.18)
            d = abs(x - cx)
            if d < 2.5:
                c = mix(c, TEAL, 1.0 - d / 2.5 * 0.6)
            elif x < cx:
                c = mix(c, TEAL, 0.08)
            for px, py in points:
                py_x = curve_x(py)
                r = math.hypot(x - py_x, y - py)
                if r < 6.5:
                    c = mix(c, AMBER, 1.0 if r < 4.5 else (6.5 - r) / 2)
            pixels.append(c)
    return w, h, pixels


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    for name, image in (("top.tga", top_image()), ("left.tga", left_image())):
        w, h, pixels = image
        write_tga(os.path.join(out, name), w, h, pixels)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
